/*
 * Loads adverts asynchronously and draws them as ordinary UI objects. A view hands its unit id to
 * the current provider with a callback that holds only a weak reference; the local provider
 * settles success or failure at once but posts the answer for the next frame.
 * AdService::beforeSequences delivers the service's own queue and then the provider's, and the
 * answer stores the creative in the view. A banner accepts show() before or after its load, since
 * refresh() weighs both states, whereas an interstitial ignores show() until it has loaded.
 */
#include "platform/sdk/AdService.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/data/Config.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/sdk/ServiceSystems.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace zt {

namespace {

// The house adverts: what the game itself has to offer, a line each for the banner.
const std::vector<std::string_view> kBannerPromotions = {
    "Six story levels await: press STORY",
    "Eat an energizer, then the ghosts: up to 1600 points",
    "Set your keys and volumes under OPTIONS",
    "Beat the best: see HIGH SCORES",
};
const std::vector<std::string_view> kFullScreenPromotions = {
    "Zantor\nSix story levels await\nPress STORY on the menu",
    "Zantor\nDash with Z past the gorms\nin the story levels",
};

// Adverts are drawn above every screen of the game.
constexpr int kBannerCanvasOrder = 1000;
// One above the banner's order, so an interstitial also covers a banner that is still on screen.
constexpr int kInterstitialCanvasOrder = 1001;

// Splits at the first slash and wants text before it and digits alone after it: "pub/12" passes,
// while "/12", "pub/" and "a/1/2" fail, the last because its second slash is not a digit.
bool isAdUnitId(const std::string& id) {
  size_t slash = id.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == id.size()) return false;
  for (size_t i = slash + 1; i < id.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(id[i]))) return false;
  return true;
}

bool isTestDeviceId(const std::string& id) {
  if (id.size() != 12) return false;
  // The cast is needed because isxdigit is undefined for negative values, which a non-ASCII byte
  // becomes where char is signed.
  for (char c : id)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

int scriptedFailures(const Config& config, const char* key) {
  std::string text = config.get(key, "0");
  try {
    size_t used = 0;
    int n = std::stoi(text, &used);
    // stoi stops at the first character it cannot use, so the whole text must have been consumed:
    // "3x" gives 3 with one of two characters used and is refused. Empty or out-of-range text
    // throws and ends at the same warning.
    if (used == text.size() && n >= 0) return n;
  } catch (const std::exception&) {
  }
  warn(std::string("Setting ") + key + " must be a whole number of 0 or more, not \"" + text + "\"; using 0");
  return 0;
}

UIRect& addRect(GameObject& o, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 position = {}) {
  auto& rect = o.add<UIRect>();
  rect.anchor = anchor;
  rect.pivot = pivot;
  rect.size = size;
  rect.setAnchoredPosition(position);
  return rect;
}

Text& addText(GameObject& o, std::string text, int fontSize) {
  auto& t = o.add<Text>();
  t.fontSize = fontSize;
  t.align = Text::Align::Center;
  t.setText(std::move(text));
  return t;
}

}  // namespace

// ---- Local provider --------------------------------------------------------------------------

LocalAdProvider::LocalAdProvider(const Config& config) {
  // The slots follow index(): 0 for banners, 1 for interstitials.
  failures_[0] = scriptedFailures(config, "ads.local.failBannerLoads");
  failures_[1] = scriptedFailures(config, "ads.local.failInterstitialLoads");
}

void LocalAdProvider::load(AdFormat format, const std::string& unitId, const AdRequest& request,
                           std::function<void(std::optional<AdCreative>, const std::string&)> done) {
  int k = index(format);
  // Counted before the checks, so a failed load also moves on to the next promotion.
  ++requested_[k];
  std::string error;
  if (!isAdUnitId(unitId)) {
    error = "Invalid ad unit id \"" + unitId + "\" (expected publisher/number)";
  } else {
    for (auto& device : request.testDevices)
      if (!isTestDeviceId(device)) error = "Invalid test device id \"" + device + "\" (expected 12 hexadecimal digits)";
  }
  // A load already refused for a malformed id does not use up a scripted failure.
  if (error.empty() && failures_[k] > 0) {
    --failures_[k];
    error = "No fill";
  }
  // The stand-in has no advertisers: it shows the game's own promotions, one after another in
  // the order they are listed (never at random, so a replay shows the same ones).
  const std::vector<std::string_view>& promotions =
      format == AdFormat::Banner ? kBannerPromotions : kFullScreenPromotions;
  AdCreative creative;
  // The count is already raised, hence the minus one: the fifth banner load takes 4 % 4 = 0, the
  // first line again.
  creative.headline = std::string(promotions[static_cast<size_t>(requested_[k] - 1) % promotions.size()]);
  // Failures are posted too, so a caller never gets its answer from inside its own load call.
  queue_.post(Engine::current().frame() + 1, [done = std::move(done), creative, error] {
    if (!done) return;
    if (error.empty())
      done(creative, "");
    else
      done(std::nullopt, error);
  });
}

// ---- The service -------------------------------------------------------------------------------

AdService::AdService(Engine& engine) : provider_(std::make_unique<LocalAdProvider>(engine.config())) {}

void AdService::initialize(std::function<void()> done) {
  queue_.post(Engine::current().frame() + 1, [this, done = std::move(done)] {
    initialized_ = true;
    if (done) done();
  });
}

void AdService::beforeSequences(Engine& engine) {
  queue_.deliver(engine.frame());
  provider_->deliver(engine.frame());
}

AdService& adService() {
  Engine& engine = Engine::current();
  // The first call finds nothing, adds the service systems and looks again; the second lookup is
  // dereferenced unchecked, so addServiceSystems must add an AdService.
  if (auto* system = engine.system<AdService>()) return *system;
  addServiceSystems(engine);
  return *engine.system<AdService>();
}

// ---- Banner ----------------------------------------------------------------------------------

BannerView::BannerView(std::string unitId, AdSize, AdPosition) : unitId_(std::move(unitId)) {}

// A load still under way may answer after this, but with the events emptied and no show requested
// it neither reports nor draws.
void BannerView::destroy() {
  events = {};
  creative_.reset();
  showRequested_ = false;
  refresh();
}

void BannerView::loadAd(const AdRequest& request) {
  std::weak_ptr<BannerView> self = weak_from_this();
  adService().provider().load(AdFormat::Banner, unitId_, request,
                              [self](std::optional<AdCreative> creative, const std::string& error) {
                                // The locked pointer keeps the banner alive through its handlers,
                                // even if one of them drops the last outside reference.
                                auto banner = self.lock();
                                if (!banner) return;
                                // A failed reload leaves the earlier creative, and the banner
                                // drawn from it, in place.
                                if (!creative) {
                                  if (banner->events.onAdFailedToLoad) banner->events.onAdFailedToLoad(error);
                                  return;
                                }
                                banner->creative_ = std::move(creative);
                                // refresh() leaves an existing object alone, so the old one must
                                // go before the new headline can appear.
                                if (GameObject* o = banner->drawn_.get()) zt::destroy(*o);
                                banner->drawn_ = nullptr;
                                banner->refresh();
                                if (banner->events.onAdLoaded) banner->events.onAdLoaded();
                              });
}

void BannerView::show() {
  ++showCalls_;
  showRequested_ = true;
  refresh();
}

void BannerView::hide() {
  showRequested_ = false;
  refresh();
}

// Brings the screen into line with the two conditions, a show request and a loaded creative.
// Repeated calls are harmless: a banner already drawn is kept.
void BannerView::refresh() {
  bool wanted = showRequested_ && creative_;
  if (!wanted) {
    if (GameObject* o = drawn_.get()) zt::destroy(*o);
    drawn_ = nullptr;
    return;
  }
  if (drawn_) return;
  GameObject& root = createObject("Ad Banner");
  root.add<Canvas>().order = kBannerCanvasOrder;
  GameObject& frame = createObject("Banner", &root);
  addRect(frame, {0.5f, 0}, {0.5f, 0}, {320, 50});
  frame.add<Image>().color = creative_->background;
  GameObject& label = createObject("Headline", &frame);
  addText(label, creative_->headline, 14);
  // Run once the tree is complete, so the hooks meet objects whose children and fields are already
  // set.
  Engine::current().runCreateHooks(root);
  drawn_ = &root;
}

// ---- Interstitial ----------------------------------------------------------------------------

InterstitialAd::InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}

void InterstitialAd::destroy() {
  events = {};
  creative_.reset();
  if (GameObject* o = drawn_.get()) zt::destroy(*o);
  drawn_ = nullptr;
}

void InterstitialAd::loadAd(const AdRequest& request) {
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  adService().provider().load(AdFormat::Interstitial, unitId_, request,
                              [self](std::optional<AdCreative> creative, const std::string& error) {
                                auto ad = self.lock();
                                if (!ad) return;
                                if (!creative) {
                                  if (ad->events.onAdFailedToLoad) ad->events.onAdFailedToLoad(error);
                                  return;
                                }
                                ad->creative_ = std::move(creative);
                                // Makes the advert showable again after an earlier showing.
                                ad->used_ = false;
                                if (ad->events.onAdLoaded) ad->events.onAdLoaded();
                              });
}

void InterstitialAd::show() {
  if (!isLoaded()) return;
  // Set before the event, so an onAdOpening handler that calls show() again is turned away by
  // isLoaded().
  used_ = true;
  if (events.onAdOpening) events.onAdOpening();
  GameObject& root = createObject("Ad Interstitial");
  auto& canvas = root.add<Canvas>();
  canvas.order = kInterstitialCanvasOrder;
  canvas.dim = Color{0, 0, 0, 0.85f};
  GameObject& body = createObject("Advert", &root);
  addRect(body, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 600});
  body.add<Image>().color = creative_->background;
  GameObject& headline = createObject("Headline", &body);
  addText(headline, creative_->headline, 24);
  GameObject& close = createObject("Close", &root);
  // Anchored to the top right corner and inset by 8 units on both axes.
  addRect(close, {1, 1}, {1, 1}, {96, 40}, {-8, -8});
  auto& button = close.add<Button>();
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  MethodBinding binding;
  binding.target = &button;
  binding.method = "Close";
  // Holds the advert weakly, so a press after it is gone does nothing.
  binding.call = [self] {
    if (auto ad = self.lock()) ad->close();
  };
  button.onClick.push_back(std::move(binding));
  canvas.defaultButton = &button;
  canvas.backButton = &button;
  GameObject& label = createObject("Label", &close);
  addText(label, "CLOSE", 18);
  Engine::current().runCreateHooks(root);
  drawn_ = &root;
}

void InterstitialAd::close() {
  GameObject* o = drawn_.get();
  // With nothing on screen no event is sent, and drawn_ is cleared before onAdClosed, so a handler
  // calling close() again does not repeat it.
  if (!o) return;
  zt::destroy(*o);
  drawn_ = nullptr;
  if (events.onAdClosed) events.onAdClosed();
}

}  // namespace zt
