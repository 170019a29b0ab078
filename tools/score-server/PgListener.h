#pragma once
// Hears every server's commits: one connection of its own LISTENs on the scores channel. Each
// notification is sent inside the committing transaction, so it is delivered once the commit is
// durable, and carries the rows the commit stored or marked; they wait here until the kept list
// takes them. A notification too large to carry its rows moves the stamp the kept lists go by
// instead, and so does every reconnect, as notifications may have been missed; while the
// connection is down the stamp is unknown, so no list is kept.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "score-server/PgConnectionInfo.h"
#include "score-server/ScoreBackend.h"

namespace scoreserver {

/// The channel every server notifies after storing scores.
inline constexpr const char* kScoresChannel = "zantor_scores";
/// Longest notification text that carries rows (PostgreSQL takes a little under 8000 bytes); a
/// longer one goes out empty, which tells the listeners to read the list again.
inline constexpr std::size_t kMaxChangePayload = 7900;

/// Rows as a notification carries them: a JSON array of [id, score, proven, name].
std::string changedRowsText(const std::vector<StoredRow>& rows);
/// The rows of such a text; nothing when it is not one.
std::optional<std::vector<StoredRow>> parseChangedRows(const std::string& text);

class PgListener {
 public:
  /// Starts listening on its own thread; `lost` is called there each time the connection breaks.
  PgListener(PgConnectionInfo info, std::function<void()> lost);
  ~PgListener();
  PgListener(const PgListener&) = delete;
  PgListener& operator=(const PgListener&) = delete;

  /// The stamp, or nothing while not listening.
  std::optional<std::uint64_t> stamp() const;
  /// The rows heard since the last call.
  std::vector<StoredRow> takeChanges();
  /// Moves the stamp: what is kept must be read again.
  void forget() { count_.fetch_add(1); }

 private:
  void run();
  bool pause(int milliseconds);
  void heard(const char* payload);

  PgConnectionInfo info_;
  std::function<void()> lost_;
  std::atomic<bool> listening_{false};
  std::atomic<std::uint64_t> count_{0};
  std::atomic<bool> stop_{false};
  std::mutex changesMutex_;
  std::vector<StoredRow> changes_;
  int wakeFd_ = -1;
  std::thread thread_;
};

}  // namespace scoreserver
