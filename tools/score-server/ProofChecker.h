#pragma once
// Proven scores: a recording of a run (the game's --record input script, which replays exactly)
// comes with its score and name; the installed game replays it headless in a sandbox, and the
// score is proven only when the replay's run recorded that score under that name.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "score-server/ReplaySandbox.h"

namespace scoreserver {

/// Largest body of a proof request (its JSON, the recording inside).
inline constexpr std::size_t kMaxProofBytes = std::size_t{512} << 10;

/// How recordings are replayed.
struct ReplayLimits {
  /// The game program that replays (the installed `zantor`).
  std::filesystem::path game;
  /// What one replay may use.
  SandboxLimits sandbox;
  /// Longest recording, in frames: 20 minutes of play on a 240 Hz display (a recording made in a
  /// window holds a frame per display refresh, with clock lines for their steps). Headless, the
  /// game replays such a run in seconds.
  std::int64_t maxFrames = 20 * 60 * 240;
  /// Proofs waiting for the one replay at a time; more are answered 503.
  std::size_t maxWaiting = 4;
  /// Proofs one client address may have waiting or replaying at once; more are answered 429, so
  /// one address cannot fill the queue for everybody.
  std::size_t maxPerClient = 1;
};

/// A proof as sent: the submission's three values and the recording's text.
struct ProofRequest {
  std::string name;
  std::string scoreText;
  std::string hash;
  std::string recording;
};

/// Reads a proof's JSON body, {"name": "...", "score": "...", "hash": "...", "recording": "..."};
/// nothing, with the reason in `problem`, when it is not one.
std::optional<ProofRequest> parseProofRequest(const std::string& body, std::string& problem);

/// What a replay showed.
struct ReplayVerdict {
  bool proven = false;
  int status = 200;    ///< for a refusal: 422 (the recording), 503 (the server cannot replay now)
  std::string reason;  ///< for a refusal: one line
  /// For the operator, not the client: why the server could not replay (empty when it could).
  std::string problem;
};

/// Replays recordings one at a time on a thread of its own.
class ProofChecker {
 public:
  using Done = std::function<void(const ReplayVerdict&)>;

  explicit ProofChecker(ReplayLimits limits);
  /// Refuses what still waits (503), lets the replay under way end, then stops.
  ~ProofChecker();
  ProofChecker(const ProofChecker&) = delete;
  ProofChecker& operator=(const ProofChecker&) = delete;

  /// Replays `proof`, whose score is `score`, sent from the address `client`; `done` is told on
  /// the checker's thread, or at once on this one when the proof cannot wait.
  void check(ProofRequest proof, std::int32_t score, const std::string& client, Done done);

  /// The verdict on one proof, replayed on the calling thread.
  ReplayVerdict replay(const ProofRequest& proof, std::int32_t score) const;

 private:
  struct Waiting {
    ProofRequest proof;
    std::int32_t score;
    std::string client;  ///< as counted in perClient_
    Done done;
  };
  void run();

  ReplayLimits limits_;
  std::mutex mutex_;
  std::condition_variable waiting_;
  std::deque<Waiting> queue_;
  std::unordered_map<std::string, std::size_t> perClient_;  // proofs waiting or replaying, by address
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace scoreserver
