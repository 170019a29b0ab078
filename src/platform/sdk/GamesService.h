#pragma once
// The games service (player sign-in and player statistics) behind a provider interface, with a
// local stand-in as the default provider. Every answer reaches the game on the main thread from
// frame step 6, in the order the calls were made.
//
//   auto platform = std::make_shared<zt::GamesPlatform>(zt::GamesClientConfiguration{});
//   platform->activate();
//   platform->signIn([](bool ok, const std::string& error) { ... });
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/CallbackQueue.h"
#include "platform/core/Engine.h"

namespace zt {

class Config;
class StoredSettings;

/// How a games-service client is set up; the local stand-in needs no options.
struct GamesClientConfiguration {};

/// The result code of a player-statistics answer.
enum class GamesStatusCode { Success, NotSignedIn };

/// The player statistics the service reports.
struct PlayerStats {
  /// Average length of the player's recorded sessions, in seconds (0 before any was recorded).
  float avgSessionLength = 0;
  /// Number of sessions recorded.
  int numberOfSessions = 0;
};

/// What a games service does for the game.
class GamesProvider {
 public:
  virtual ~GamesProvider() = default;
  /// Whether the local user is signed in.
  virtual bool signedIn() const = 0;
  /// Starts a sign-in; `done(success, error text)` is called later.
  virtual void signIn(std::function<void(bool, const std::string&)> done) = 0;
  /// Asks for the local player's statistics; `done` is called at once when they are already held,
  /// otherwise later.
  virtual void loadPlayerStats(std::function<void(GamesStatusCode, const PlayerStats&)> done) = 0;
  /// The local user's name and id (empty while signed out).
  virtual std::string userName() const = 0;
  virtual std::string userId() const = 0;
  /// Delivers answers that are due (frame step 6).
  virtual void deliver(int64_t /*frame*/) {}
};

/// The local stand-in. Sign-in succeeds on the next frame unless the setting "games.offline" is
/// "true". The user name is the setting "games.userName", else the system user's login name. The
/// player id is made once per install and kept in the stored settings. A session runs from a
/// successful sign-in to the end of the program and is then recorded in the stored settings;
/// the statistics average the sessions recorded before this one.
class LocalGamesProvider : public GamesProvider {
 public:
  LocalGamesProvider(const Config& config, StoredSettings& settings);
  /// Records the session under way (see endSession).
  ~LocalGamesProvider() override;

  bool signedIn() const override { return signedIn_; }
  void signIn(std::function<void(bool, const std::string&)> done) override;
  void loadPlayerStats(std::function<void(GamesStatusCode, const PlayerStats&)> done) override;
  std::string userName() const override { return signedIn_ ? userName_ : std::string(); }
  std::string userId() const override { return signedIn_ ? userId_ : std::string(); }
  void deliver(int64_t frame) override { queue_.deliver(frame); }

  /// Adds the session under way (if signed in) to the recorded ones and saves them; only once.
  void endSession();
  /// Frame in which posted answers are delivered (the next one).
  static int64_t dueFrame();

  /// Stored-settings keys of the install's id and recorded sessions.
  static constexpr const char* kIdKey = "GamesService.playerId";
  static constexpr const char* kSessionsKey = "GamesService.sessions";
  static constexpr const char* kSecondsKey = "GamesService.sessionSeconds";

 private:
  PlayerStats recordedStats() const;
  std::string storedOrNewId();

  StoredSettings& settings_;
  bool offline_ = false;
  std::string configuredName_;
  std::string userName_;
  std::string userId_;
  bool signedIn_ = false;
  bool statsHeld_ = false;
  std::optional<std::chrono::steady_clock::time_point> sessionStart_;
  CallbackQueue queue_;
};

/// The engine's games service: the provider in use and the platform made active.
class GamesService : public EngineSystem {
 public:
  /// Starts with the local stand-in over the engine's settings.
  explicit GamesService(Engine& engine);
  /// Puts another provider in place (tests, other platforms).
  void setProvider(std::unique_ptr<GamesProvider> provider) { provider_ = std::move(provider); }
  GamesProvider& provider() { return *provider_; }

  void beforeSequences(Engine& engine) override { provider_->deliver(engine.frame()); }

 private:
  std::unique_ptr<GamesProvider> provider_;
};

/// The current engine's games service (added on first use).
GamesService& gamesService();

/// The games-service platform handle: made once from a client configuration, then activated as
/// the social platform that sign-in and statistics go through.
class GamesPlatform {
 public:
  explicit GamesPlatform(GamesClientConfiguration configuration) : configuration_(configuration) {}

  /// Whether the service writes its own lines (sign-in outcomes) to the debug log.
  void setDebugLogEnabled(bool enabled) { debugLog_ = enabled; }
  /// Makes this the active social platform; calls below do nothing useful before it.
  void activate() { active_ = true; }
  bool active() const { return active_; }

  /// Whether the local user is signed in.
  bool localUserSignedIn() const;
  /// Signs the local user in; `done(success, error text)` comes on a later frame.
  void signIn(std::function<void(bool, const std::string&)> done);
  /// The local player's statistics (see GamesProvider::loadPlayerStats).
  void loadPlayerStats(std::function<void(GamesStatusCode, const PlayerStats&)> done);
  /// The local user's name and id.
  std::string localUserName() const;
  std::string localUserId() const;

 private:
  [[maybe_unused]] GamesClientConfiguration configuration_;  // what a real service would be made from
  bool debugLog_ = false;
  bool active_ = false;
};

}  // namespace zt
