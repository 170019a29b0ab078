/*
 * Plays the games service on the local machine: a sign-in gives the player a name and an id and
 * starts a clock, and ending the session adds its whole seconds to totals in the stored settings.
 * Answers wait in a queue for the next frame, except statistics already held, which are given at
 * once. The platform handle keeps only its own flags and passes calls on to the current engine's
 * provider, so handles used with one engine share one sign-in state. Calls made before activation
 * are refused at once.
 */
#include "platform/sdk/GamesService.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "platform/data/Config.h"
#include "platform/core/Log.h"
#include "platform/sdk/ServiceSystems.h"
#include "platform/data/StoredSettings.h"

namespace zt {

namespace {

std::string systemUserName() {
  if (const char* user = std::getenv("USER"); user && *user) return user;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name && *entry->pw_name) return entry->pw_name;
  return "Player";
}

}  // namespace

LocalGamesProvider::LocalGamesProvider(const Config& config, StoredSettings& settings)
    : settings_(settings),
      offline_(config.get("games.offline") == "true"),
      configuredName_(config.get("games.userName")) {}

// Writes to the stored settings, which are held by reference, so they must outlive this provider.
LocalGamesProvider::~LocalGamesProvider() { endSession(); }

int64_t LocalGamesProvider::dueFrame() { return Engine::current().frame() + 1; }

std::string LocalGamesProvider::storedOrNewId() {
  bool stored = settings_.hasKey(kIdKey);
  if (stored) {
    std::string id = settings_.getString(kIdKey);
    if (!id.empty()) return id;
    // Not overwritten: whatever is there may matter to whoever wrote it.
    warn(std::string("Stored setting ") + kIdKey + " is not text; this run uses a new player id");
  }
  std::random_device device;
  std::mt19937_64 bits((static_cast<uint64_t>(device()) << 32) ^ device());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  uint64_t value = bits();
  // Sixteen steps of four bits use up all 64, lowest first: a value ending in 0x2F gives an id
  // that starts with "f2".
  for (int i = 0; i < 16; ++i, value >>= 4) id += kHex[value & 0xF];
  if (!stored) {
    settings_.setString(kIdKey, id);
    settings_.save();
  }
  return id;
}

void LocalGamesProvider::signIn(std::function<void(bool, const std::string&)> done) {
  queue_.post(dueFrame(), [this, done = std::move(done)] {
    if (offline_) {
      if (done) done(false, "The games service cannot be reached (games.offline is \"true\")");
      return;
    }
    // A repeated sign-in still answers with success but keeps the name, the id and the running
    // clock.
    if (!signedIn_) {
      userName_ = configuredName_.empty() ? systemUserName() : configuredName_;
      userId_ = storedOrNewId();
      signedIn_ = true;
      statsHeld_ = false;
      sessionStart_ = std::chrono::steady_clock::now();
    }
    if (done) done(true, "");
  });
}

PlayerStats LocalGamesProvider::recordedStats() const {
  PlayerStats stats;
  int sessions = settings_.getInt(kSessionsKey, 0);
  int seconds = settings_.getInt(kSecondsKey, 0);
  if (sessions < 0 || seconds < 0) {
    warn("Stored session statistics are negative; the average is reported as 0");
    return stats;
  }
  stats.numberOfSessions = sessions;
  // Divided as doubles to keep the fraction: 100 seconds over 3 sessions give about 33.33. With no
  // sessions the average stays 0.
  if (sessions > 0) stats.avgSessionLength = static_cast<float>(static_cast<double>(seconds) / sessions);
  return stats;
}

void LocalGamesProvider::loadPlayerStats(std::function<void(GamesStatusCode, const PlayerStats&)> done) {
  auto answer = [this, done = std::move(done)] {
    // The sign-in state is read when the answer runs, not when it was asked for. A load requested
    // straight after signIn in the same frame therefore succeeds, because the sign-in was queued
    // first.
    statsHeld_ = signedIn_;
    if (!done) return;
    if (signedIn_)
      done(GamesStatusCode::Success, recordedStats());
    else
      done(GamesStatusCode::NotSignedIn, PlayerStats{});
  };
  // Once an answer has been given while signed in, later ones run inside this call, so `done` may
  // be called before it returns.
  if (statsHeld_ && signedIn_)
    answer();
  else
    queue_.post(dueFrame(), std::move(answer));
}

void LocalGamesProvider::endSession() {
  if (!sessionStart_) return;
  auto length = std::chrono::steady_clock::now() - *sessionStart_;
  // Cleared so that the destructor adds nothing after an explicit call. signedIn_ stays set, so a
  // later signIn does not start another session.
  sessionStart_.reset();
  // Part seconds are dropped: 59.9 seconds count as 59.
  int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(length).count();
  int32_t sessions = settings_.getInt(kSessionsKey, 0);
  int32_t total = settings_.getInt(kSecondsKey, 0);
  if (sessions < 0 || total < 0) {
    warn("Stored session statistics are negative; counting starts again");
    sessions = 0;
    total = 0;
  }
  constexpr int64_t kMax = INT32_MAX;
  // Added in 64 bits and then capped, so a count already at INT32_MAX stays there instead of
  // overflowing to a negative number, which would make the next reading discard the totals.
  settings_.setInt(kSessionsKey, static_cast<int32_t>(std::min<int64_t>(int64_t{sessions} + 1, kMax)));
  settings_.setInt(kSecondsKey, static_cast<int32_t>(std::min<int64_t>(int64_t{total} + seconds, kMax)));
  settings_.save();
}

GamesService::GamesService(Engine& engine)
    : provider_(std::make_unique<LocalGamesProvider>(engine.config(), engine.settings())) {}

GamesService& gamesService() {
  Engine& engine = Engine::current();
  if (auto* system = engine.system<GamesService>()) return *system;
  addServiceSystems(engine);
  return *engine.system<GamesService>();
}

bool GamesPlatform::localUserSignedIn() const { return active_ && gamesService().provider().signedIn(); }

void GamesPlatform::signIn(std::function<void(bool, const std::string&)> done) {
  if (!active_) {
    if (done) done(false, "The games platform has not been activated");
    return;
  }
  // Copied so that the answer does not refer to this handle, which may be gone by the time it
  // arrives.
  bool debugLog = debugLog_;
  gamesService().provider().signIn([debugLog, done = std::move(done)](bool ok, const std::string& error) {
    if (debugLog) log(ok ? std::string("Games service: signed in") : "Games service: sign-in failed: " + error);
    if (done) done(ok, error);
  });
}

void GamesPlatform::loadPlayerStats(std::function<void(GamesStatusCode, const PlayerStats&)> done) {
  if (!active_) {
    if (done) done(GamesStatusCode::NotSignedIn, PlayerStats{});
    return;
  }
  gamesService().provider().loadPlayerStats(std::move(done));
}

std::string GamesPlatform::localUserName() const { return active_ ? gamesService().provider().userName() : ""; }
std::string GamesPlatform::localUserId() const { return active_ ? gamesService().provider().userId() : ""; }

}  // namespace zt
