#pragma once
// Adverts of a scene: a banner at the bottom edge, shown once it has loaded (and requested again
// at once whenever a load fails), and a full-screen advert loaded once and shown on request.
#include <memory>

#include "platform/sdk/AdService.h"
#include "platform/core/Component.h"

class AdManager : public zt::Component {
  ZT_COMPONENT(AdManager)
 private:
  std::shared_ptr<zt::InterstitialAd> interstitial;
  std::shared_ptr<zt::BannerView> banner;

 public:
  /// A new banner view for the banner unit, loaded with a test-device request.
  void RequestBanner();
  /// A new interstitial for the interstitial unit, loaded with a test-device request.
  void RequestInterstitial();
  /// Shows the interstitial when it has loaded; otherwise nothing.
  void showInterstitial();
  /// Asks the SDK to show the banner.
  void showBanner();

  /// The banner and interstitial made last (for checks).
  const zt::BannerView* currentBanner() const { return banner.get(); }
  const zt::InterstitialAd* currentInterstitial() const { return interstitial.get(); }

  void describe(zt::Fields& f) override;
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
};
