#pragma once
// Hears every server's commits: one connection of its own LISTENs on the scores channel, and each
// notification (sent inside the committing transaction, so delivered once it is durable) moves
// the stamp that the in-memory lists are kept by. While the connection is down the stamp is
// unknown, so no list is kept, and a reconnect moves it, as notifications may have been missed.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include "score-server/PgConnectionInfo.h"

namespace scoreserver {

/// The channel every server notifies after storing scores.
inline constexpr const char* kScoresChannel = "zantor_scores";

class PgListener {
 public:
  /// Starts listening on its own thread; `lost` is called there each time the connection breaks.
  PgListener(PgConnectionInfo info, std::function<void()> lost);
  ~PgListener();
  PgListener(const PgListener&) = delete;
  PgListener& operator=(const PgListener&) = delete;

  /// The stamp, or nothing while not listening.
  std::optional<std::uint64_t> stamp() const;
  /// Moves the stamp at once for a commit of this server, ahead of its own notification.
  void moved() { count_.fetch_add(1); }

 private:
  void run();
  bool pause(int milliseconds);

  PgConnectionInfo info_;
  std::function<void()> lost_;
  std::atomic<bool> listening_{false};
  std::atomic<std::uint64_t> count_{0};
  std::atomic<bool> stop_{false};
  int wakeFd_ = -1;
  std::thread thread_;
};

}  // namespace scoreserver
