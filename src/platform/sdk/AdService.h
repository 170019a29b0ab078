#pragma once
// The advertising SDK: banner and full-screen (interstitial) adverts that load asynchronously and
// report through events. Adverts are filled by a provider; the default is a local stand-in whose
// adverts are drawn by the engine's own UI (a banner at the bottom edge, an interstitial over the
// whole screen with a close control). Events reach the game on the main thread in frame step 6.
//
//   auto banner = std::make_shared<zt::BannerView>(unitId, zt::AdSize::Banner, zt::AdPosition::Bottom);
//   banner->events.onAdLoaded = [banner] { banner->show(); };
//   banner->loadAd(zt::AdRequest::Builder().addTestDevice(deviceId).build());
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/CallbackQueue.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace zt {

class Config;
class GameObject;

/// Banner sizes; the standard banner is 320 × 50 reference pixels.
enum class AdSize { Banner };
/// Where a banner sits on the screen.
enum class AdPosition { Bottom };
/// The two kinds of advert.
enum class AdFormat { Banner, Interstitial };

/// What an advert load asks for: the devices that must only get test adverts.
struct AdRequest {
  std::vector<std::string> testDevices;

  /// Builds a request step by step.
  class Builder {
   public:
    Builder& addTestDevice(std::string deviceId) {
      devices_.push_back(std::move(deviceId));
      return *this;
    }
    AdRequest build() const;

   private:
    std::vector<std::string> devices_;
  };
};

inline AdRequest AdRequest::Builder::build() const { return AdRequest{devices_}; }

/// The events an advert reports; any may be left empty.
struct AdEvents {
  std::function<void()> onAdLoaded;
  std::function<void(const std::string& message)> onAdFailedToLoad;
  std::function<void()> onAdOpening;
  std::function<void()> onAdClosed;
  std::function<void()> onAdLeavingApplication;
};

/// The content of a loaded advert.
struct AdCreative {
  /// The line the advert shows.
  std::string headline;
  /// Its background colour.
  Color background{0.1f, 0.1f, 0.3f, 1};
};

/// Fills advert loads, as an advertising network would.
class AdProvider {
 public:
  virtual ~AdProvider() = default;
  /// Starts a load; `done` is called on a later frame with the content, or with nothing and the
  /// failure message.
  virtual void load(AdFormat format, const std::string& unitId, const AdRequest& request,
                    std::function<void(std::optional<AdCreative>, const std::string&)> done) = 0;
  /// Delivers loads that are due (frame step 6).
  virtual void deliver(int64_t /*frame*/) {}
};

/// The local stand-in: a load completes on the next frame. It fails when the unit id is not of
/// the form "publisher/number" or a test device id is not 12 hexadecimal digits, and for as many
/// loads of a kind as were scripted to fail (failNextLoads, or the settings
/// "ads.local.failBannerLoads" and "ads.local.failInterstitialLoads").
class LocalAdProvider : public AdProvider {
 public:
  explicit LocalAdProvider(const Config& config);
  void load(AdFormat format, const std::string& unitId, const AdRequest& request,
            std::function<void(std::optional<AdCreative>, const std::string&)> done) override;
  void deliver(int64_t frame) override { queue_.deliver(frame); }

  /// The next `count` loads of `format` fail with "No fill".
  void failNextLoads(AdFormat format, int count) { failures_[index(format)] = count; }
  /// Loads of `format` started so far.
  int loadsRequested(AdFormat format) const { return requested_[index(format)]; }

 private:
  static int index(AdFormat format) { return format == AdFormat::Banner ? 0 : 1; }
  int failures_[2] = {0, 0};
  int requested_[2] = {0, 0};
  CallbackQueue queue_;
};

/// The engine's advertising SDK: initialisation and the provider that fills adverts.
class AdService : public EngineSystem {
 public:
  /// Starts with the local stand-in configured from the engine's settings.
  explicit AdService(Engine& engine);
  /// Initialises the SDK; `done` is called on the next frame. Loads do not wait for it.
  void initialize(std::function<void()> done);
  bool initialized() const { return initialized_; }
  /// Puts another provider in place (tests, other platforms).
  void setProvider(std::unique_ptr<AdProvider> provider) { provider_ = std::move(provider); }
  AdProvider& provider() { return *provider_; }

  void beforeSequences(Engine& engine) override;

 private:
  std::unique_ptr<AdProvider> provider_;
  CallbackQueue queue_;
  bool initialized_ = false;
};

/// The current engine's advertising SDK (added on first use).
AdService& adService();

/// A banner advert. Made with std::make_shared (loads report back through a weak reference).
/// It is drawn at the bottom edge once it has loaded and has been asked to show.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  /// The events this banner reports.
  AdEvents events;
  /// Loads an advert into the banner (a new load replaces what it showed).
  void loadAd(const AdRequest& request);
  /// Asks for the banner to be shown; it appears once it has loaded.
  void show();
  /// Takes the banner off the screen until show() is called again.
  void hide();
  /// Takes the banner off the screen and forgets its advert (its scene is ending).
  void destroy();

  bool loaded() const { return creative_.has_value(); }
  /// Whether show() was asked for last (rather than hide()).
  bool showRequested() const { return showRequested_; }
  /// How many times show() has been called.
  int showCalls() const { return showCalls_; }
  /// The banner's object on screen, or nullptr when it is not drawn.
  GameObject* screenObject() const { return drawn_.get(); }
  const std::string& unitId() const { return unitId_; }

 private:
  void refresh();
  std::string unitId_;
  std::optional<AdCreative> creative_;
  bool showRequested_ = false;
  int showCalls_ = 0;
  Ref<GameObject> drawn_;
};

/// A full-screen advert, shown on request once it has loaded, closed by the player. Made with
/// std::make_shared. One load gives one showing.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  explicit InterstitialAd(std::string unitId);
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  /// The events this advert reports.
  AdEvents events;
  /// Loads an advert.
  void loadAd(const AdRequest& request);
  /// Whether an advert has loaded and has not been shown yet.
  bool isLoaded() const { return creative_.has_value() && !used_; }
  /// Shows the loaded advert over everything; does nothing unless isLoaded().
  void show();
  /// Closes the advert on screen (the player's close control does this).
  void close();
  /// Takes the advert off the screen without events and forgets it (its scene is ending).
  void destroy();
  /// The advert's object on screen, or nullptr when it is not shown.
  GameObject* screenObject() const { return drawn_.get(); }

 private:
  std::string unitId_;
  std::optional<AdCreative> creative_;
  bool used_ = false;
  Ref<GameObject> drawn_;
};

}  // namespace zt
