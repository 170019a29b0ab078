// Adverts through the local provider: the banner retried at once until it loads, the
// interstitial loaded once and shown only on request, and the requests' settings checked.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdk/AdService.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"
#include "services/ConfiguredEngine.h"

namespace zt {
namespace {

// Gives the tests the local provider's controls: how many loads to fail and how many were
// requested. The cast to a reference throws if another provider is in use, so no test runs on
// against the wrong one. Tests build their AdScene first, then set up failures here, and only then
// run frames, since requests start with the first frame.
LocalAdProvider& localAds() { return dynamic_cast<LocalAdProvider&>(adService().provider()); }

struct AdScene {
  // The settings are written to config.json before the engine boots. No frame runs here, which
  // leaves room to arrange failures before the first request.
  explicit AdScene(const nlohmann::json& settings = nlohmann::json::object())
      : t(test::fixtureAssets("services"), settings) {
    t.start("ads");
    ads = findComponent<AdManager>();
  }
  test::ConfiguredEngine t;
  // Points into the loaded scene, so it must not be used after another scene replaces it.
  AdManager* ads = nullptr;
};

TEST(AdManager, BannerFailingTwiceIsRequestedThreeTimesAndShownWhenTheThirdLoads) {
  AdScene s;
  localAds().failNextLoads(AdFormat::Banner, 2);
  s.t.frames(3);  // requests in frames 0, 1 and 2; the first two fail in frames 1 and 2
  EXPECT_EQ(localAds().loadsRequested(AdFormat::Banner), 3);
  // The third request is still on its way: its answer comes one frame after it was made.
  EXPECT_EQ(find("Ad Banner"), nullptr);
  s.t.frames(1);
  GameObject* banner = find("Ad Banner");
  ASSERT_NE(banner, nullptr);
  // The stand-in's adverts are the game's own, in turn: the third is the third promotion.
  EXPECT_EQ(banner->getInChildren<Text>().front()->text(), "Set your keys and volumes under OPTIONS");
  // Once a banner has loaded the retrying ends, so the count stays at 3.
  s.t.frames(5);
  EXPECT_EQ(localAds().loadsRequested(AdFormat::Banner), 3);
}

TEST(AdManager, InterstitialShowsOnlyOnceLoadedAndOnlyOnce) {
  AdScene s;
  s.t.frames(1);
  // An early call does nothing visible and logs no opening; the test has to ask again after the
  // load.
  s.ads->showInterstitial();  // requested, not loaded yet
  EXPECT_EQ(find("Ad Interstitial"), nullptr);
  EXPECT_FALSE(s.t.logs.has("HandleAdOpened event received"));
  s.t.frames(1);
  EXPECT_TRUE(s.t.logs.has("HandleAdLoaded event received"));
  s.ads->showInterstitial();
  ASSERT_NE(find("Ad Interstitial"), nullptr);
  EXPECT_TRUE(s.t.logs.has("HandleAdOpened event received"));
  // The advert holds several texts, so all are gathered and searched without relying on their
  // order.
  std::vector<std::string> shown;
  for (Text* text : find("Ad Interstitial")->getInChildren<Text>()) shown.push_back(text->text());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Zantor\nSix story levels await\nPress STORY on the menu"),
            shown.end());
  for (const std::string& text : shown) EXPECT_EQ(text.find("Test"), std::string::npos) << text;

  Engine::current().input().click("Ad Interstitial/Close");
  s.t.frames(1);
  EXPECT_EQ(find("Ad Interstitial"), nullptr);
  EXPECT_EQ(s.t.logs.count("HandleAdClosed event received"), 1);
  // The one loaded advert is used up. Asking again neither reopens it nor requests another, so
  // both counts stay at 1.
  s.ads->showInterstitial();
  s.t.frames(3);
  EXPECT_EQ(find("Ad Interstitial"), nullptr);
  EXPECT_EQ(s.t.logs.count("HandleAdOpened event received"), 1);
  EXPECT_EQ(localAds().loadsRequested(AdFormat::Interstitial), 1);
}

TEST(AdManager, InterstitialFailureIsLoggedAndNotRetried) {
  AdScene s;
  localAds().failNextLoads(AdFormat::Interstitial, 1);
  // Four frames leave time for a second request, which a banner would have made by now.
  s.t.frames(4);
  EXPECT_TRUE(s.t.logs.has("HandleFailedToReceiveAd event received with message: No fill"));
  s.ads->showInterstitial();
  s.t.frames(2);
  EXPECT_EQ(find("Ad Interstitial"), nullptr);
  EXPECT_EQ(localAds().loadsRequested(AdFormat::Interstitial), 1);
}

TEST(AdManager, ShowBannerBeforeLoadingIsPassedOnAndTakesEffectOnLoad) {
  AdScene s;
  localAds().failNextLoads(AdFormat::Banner, 1);
  s.t.frames(2);  // the first banner failed; the second is loading
  s.ads->showBanner();
  // The call reaches the banner that is still loading, the replacement for the failed one, and is
  // counted there although nothing can be shown yet.
  EXPECT_EQ(s.ads->currentBanner()->showCalls(), 1);
  EXPECT_EQ(find("Ad Banner"), nullptr);
  s.t.frames(1);
  EXPECT_NE(find("Ad Banner"), nullptr);
}

TEST(AdManager, BadSettingsFailTheLoadsWithAMessage) {
  // Pairs that each start with a string make a JSON object here, not an array. The unit id lacks
  // the slash between publisher and number.
  AdScene s({{"ads.interstitialUnitId", "no-slash"}, {"ads.testDeviceId", "12345"}});
  s.t.frames(2);
  EXPECT_TRUE(
      s.t.logs.has("HandleFailedToReceiveAd event received with message: Invalid ad unit id \"no-slash\" (expected "
                   "publisher/number)"));
}

TEST(AdManager, AdvertsGoWithTheirScene) {
  AdScene s;
  // Two frames are enough for both adverts to load: requested in the first, answered in the
  // second.
  s.t.frames(2);
  s.ads->showInterstitial();
  ASSERT_NE(find("Ad Banner"), nullptr);
  loadScene("list");
  // Both adverts were on screen when the scene changed, so finding neither shows that they were
  // removed with it.
  s.t.frames(3);
  EXPECT_EQ(find("Ad Banner"), nullptr);
  EXPECT_EQ(find("Ad Interstitial"), nullptr);
}

}  // namespace
}  // namespace zt
