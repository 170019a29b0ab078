#include "score-server/LogWriter.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace scoreserver {

namespace {

constexpr std::chrono::seconds kFinalFlush{1};

// All of `text` to `fd`, waiting as long as it takes; false when the output is gone.
bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Shared with the writer thread, so a thread given up on at the end still has what it uses.
struct LogWriter::Shared {
  int fd;
  std::size_t capacity;
  std::mutex mutex;
  std::condition_variable changed;
  std::string pending;
  std::uint64_t dropped = 0;
  bool writing = false;
  bool stopping = false;

  void run() {
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [this] { return stopping || !pending.empty() || dropped > 0; });
      if (pending.empty() && dropped == 0) return;  // stopping, and all is out
      std::string batch;
      batch.swap(pending);
      // The lines left out came after those already held: the count follows them.
      if (dropped > 0) batch += std::to_string(dropped) + " log lines dropped: the log output was not being read\n";
      dropped = 0;
      writing = true;
      lock.unlock();
      const bool gone = !writeAll(fd, batch);
      lock.lock();
      writing = false;
      if (gone) {
        // Nobody will read any of it: what comes is dropped as it comes.
        pending.clear();
        capacity = 0;
      }
      changed.notify_all();
    }
  }
};

LogWriter::LogWriter(int fd, std::size_t capacity) : shared_(std::make_shared<Shared>()) {
  shared_->fd = fd;
  shared_->capacity = capacity;
  thread_ = std::thread([shared = shared_] { shared->run(); });
}

LogWriter::~LogWriter() {
  std::unique_lock lock(shared_->mutex);
  shared_->stopping = true;
  shared_->changed.notify_all();
  const bool flushed = shared_->changed.wait_for(
      lock, kFinalFlush, [this] { return shared_->pending.empty() && shared_->dropped == 0 && !shared_->writing; });
  lock.unlock();
  // A thread still stuck in a write ends with the program; it holds what it uses.
  if (flushed)
    thread_.join();
  else
    thread_.detach();
}

void LogWriter::write(std::string_view line) {
  std::lock_guard lock(shared_->mutex);
  if (shared_->pending.size() + line.size() + 1 > shared_->capacity) {
    if (shared_->capacity > 0) ++shared_->dropped;
    return;
  }
  shared_->pending.append(line).append("\n");
  shared_->changed.notify_all();
}

}  // namespace scoreserver
