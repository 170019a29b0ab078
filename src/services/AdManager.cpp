/*
 * Runs a scene's adverts through the ad service. Creation adds the service systems, start
 * initialises the SDK and requests both adverts, and destruction destroys those that exist. Each
 * request builds a new advert object, attaches its handlers and only then starts the load, whose
 * outcome comes back through those handlers.
 */
#include "services/AdManager.h"

#include "platform/data/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/sdk/ServiceSystems.h"

namespace {

zt::AdRequest testDeviceRequest() {
  return zt::AdRequest::Builder().addTestDevice(zt::Engine::current().config().get("ads.testDeviceId")).build();
}

// Sets just the handlers that both kinds of advert share; the loaded and failed handlers differ,
// so each request method sets its own.
void logEvents(zt::AdEvents& events) {
  events.onAdOpening = [] { zt::log("HandleAdOpened event received"); };
  events.onAdClosed = [] { zt::log("HandleAdClosed event received"); };
  events.onAdLeavingApplication = [] { zt::log("HandleAdLeavingApplication event received"); };
}

}  // namespace

void AdManager::describe(zt::Fields& f) {
  f.method("showInterstitial", [this] { showInterstitial(); });
  f.method("showBanner", [this] { showBanner(); });
}

void AdManager::onCreate() { zt::addServiceSystems(); }

void AdManager::onStart() {
  // The completion callback is empty: both requests are made right after this call, not from the
  // callback.
  zt::adService().initialize([] {});
  RequestBanner();
  RequestInterstitial();
}

void AdManager::onDestroy() {
  // Both pointers stay null until onStart has made its requests, hence the checks.
  if (banner) banner->destroy();
  if (interstitial) interstitial->destroy();
}

void AdManager::RequestBanner() {
  banner = std::make_shared<zt::BannerView>(zt::Engine::current().config().get("ads.bannerUnitId"), zt::AdSize::Banner,
                                            zt::AdPosition::Bottom);
  banner->events.onAdLoaded = [this] { banner->show(); };
  banner->events.onAdFailedToLoad = [this](const std::string&) { RequestBanner(); };
  logEvents(banner->events);
  banner->loadAd(testDeviceRequest());
}

void AdManager::RequestInterstitial() {
  interstitial = std::make_shared<zt::InterstitialAd>(zt::Engine::current().config().get("ads.interstitialUnitId"));
  interstitial->events.onAdLoaded = [] { zt::log("HandleAdLoaded event received"); };
  interstitial->events.onAdFailedToLoad = [](const std::string& message) {
    zt::log("HandleFailedToReceiveAd event received with message: " + message);
  };
  logEvents(interstitial->events);
  interstitial->loadAd(testDeviceRequest());
}

void AdManager::showInterstitial() {
  if (interstitial && interstitial->isLoaded()) interstitial->show();
}

void AdManager::showBanner() {
  if (banner) banner->show();
}
