/*
 * Callers queue writes under a mutex; writer threads move them out in arrival order, commit with
 * the lock released and then call each callback. One writer facing 1300 waiting writes with a
 * group limit of 512 commits 512, 512 and 276. Stopping refuses new writes but lets the writers
 * empty the queue first.
 */
#include "score-server/GroupCommit.h"

#include <algorithm>

namespace scoreserver {

GroupCommit::GroupCommit(Commit commit, unsigned writers, std::size_t maxGroup, std::size_t maxQueued)
    : commit_(std::move(commit)), maxGroup_(std::max<std::size_t>(maxGroup, 1)), maxQueued_(maxQueued) {
  for (unsigned i = 0; i < std::max(writers, 1u); ++i) writers_.emplace_back([this] { writerLoop(); });
}

GroupCommit::~GroupCommit() {
  {
    // Set under the lock, so a writer that has just found nothing to do cannot miss the wake-up
    // and block the join.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (auto& writer : writers_) writer.join();
}

void GroupCommit::submit(ScoreWrite write, Done done) {
  std::unique_lock lock(mutex_);
  if (!stopping_ && queue_.size() < maxQueued_) {
    queue_.push_back(Pending{std::move(write), std::move(done)});
    lock.unlock();
    queued_.notify_one();
    return;
  }
  const char* reason = stopping_ ? "the server is stopping" : "too many writes waiting";
  // The refusal runs on the submitting thread, unlocked, so the callback may submit again without
  // deadlock.
  lock.unlock();
  done(WriteOutcome{WriteOutcome::Kind::Unavailable, reason});
}

WriteOutcome GroupCommit::attempt(std::span<const ScoreWrite> writes) {
  try {
    commit_(writes);
  } catch (const StoreUnavailable& e) {
    return WriteOutcome{WriteOutcome::Kind::Unavailable, e.what()};
  } catch (const std::exception& e) {
    return WriteOutcome{WriteOutcome::Kind::Failed, e.what()};
  }
  return WriteOutcome{};
}

void GroupCommit::writerLoop() {
  std::vector<Pending> group;
  std::vector<ScoreWrite> writes;
  while (true) {
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing is left to write
      const std::size_t count = std::min(queue_.size(), maxGroup_);
      for (std::size_t i = 0; i < count; ++i) {
        group.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    for (auto& pending : group) writes.push_back(std::move(pending.write));
    const WriteOutcome outcome = attempt(writes);
    // Unavailable is not retried singly, since it concerns the database and not one write. The
    // retry relies on a failed commit having stored nothing, and on writes[i] still belonging to
    // group[i].
    if (outcome.kind == WriteOutcome::Kind::Failed && writes.size() > 1) {
      // One write the database refuses must not fail the others that happened to arrive with it.
      for (std::size_t i = 0; i < group.size(); ++i) group[i].done(attempt(std::span(&writes[i], 1)));
    } else {
      for (auto& pending : group) pending.done(outcome);
    }
    group.clear();
    writes.clear();
  }
}

}  // namespace scoreserver
