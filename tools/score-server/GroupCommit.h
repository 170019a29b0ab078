#pragma once
// Group commit: submissions that arrive while a transaction is being made durable wait, and all
// of them go into the next transaction together. Each is answered only once its own transaction
// is durable, so the database syncs once per group instead of once per score.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "score-server/ScoreBackend.h"

namespace scoreserver {

/// How one write ended.
struct WriteOutcome {
  enum class Kind {
    Stored,       ///< durable
    Unavailable,  ///< the database is out of reach or too busy for now; nothing stored
    Failed,       ///< the database refused; nothing stored
  };
  Kind kind = Kind::Stored;
  std::string problem;  ///< for the two failures: the database's reason, for the log
};

/// A queue of writes emptied by a few writer threads, each taking everything queued into one
/// transaction.
class GroupCommit {
 public:
  /// Makes the writes of one group durable in one transaction; throws as ScoreBackend::commit.
  using Commit = std::function<void(std::span<const ScoreWrite>)>;
  /// Told how a write ended, on a writer thread.
  using Done = std::function<void(const WriteOutcome&)>;

  /// `writers` threads call `commit`; a group holds at most `maxGroup` writes, and more than
  /// `maxQueued` writes waiting are refused at once as unavailable (the database is not keeping up).
  GroupCommit(Commit commit, unsigned writers, std::size_t maxGroup = 512, std::size_t maxQueued = 20000);
  /// Makes what is queued durable (or fails it), then stops the writers.
  ~GroupCommit();
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  /// Queues `write`; `done` is called exactly once, when its group's transaction has ended.
  void submit(ScoreWrite write, Done done);

 private:
  struct Pending {
    ScoreWrite write;
    Done done;
  };
  void writerLoop();
  WriteOutcome attempt(std::span<const ScoreWrite> writes);

  Commit commit_;
  std::size_t maxGroup_;
  std::size_t maxQueued_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  std::vector<std::thread> writers_;
};

}  // namespace scoreserver
