// How the desktop's store keeps its file: an advisory lock on the data directory for the store's
// life, and a writer thread that puts each save on disk without stalling a frame.
#include "platform/data/StoredSettings.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zt {
namespace fs = std::filesystem;

void StoredSettings::lockDataDir() {
  const fs::path dir = file_.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  lockFd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that cannot be opened cannot be written either; saving will say so.
  if (lockFd_ < 0) return;
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
    removeLeftoverTempFiles();
    return;
  }
  if (errno != EWOULDBLOCK) return;  // a file system without locks: the store works as before
  ::close(lockFd_);
  lockFd_ = -1;
  leaveToOtherProgram();
}

StoredSettings::~StoredSettings() {
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
  }
  reportWriteFailure();
  if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

bool StoredSettings::save() {
  if (readOnly_) return false;
  bool previousOk;
  {
    std::lock_guard lock(mutex_);
    previousOk = !failed_;
    // A newer save replaces one not yet written: only the latest values matter. The strings are
    // shared, so this copies the keys only.
    pending_ = values_;
    if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
  }
  wake_.notify_all();
  dirty_ = false;
  reportWriteFailure();
  return previousOk;
}

bool StoredSettings::flush() {
  if (readOnly_) return false;
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return !pending_ && !writing_; });
  bool ok = !failed_;
  lock.unlock();
  reportWriteFailure();
  return ok;
}

bool StoredSettings::allSaved() {
  if (readOnly_) return true;
  flush();
  std::lock_guard lock(mutex_);
  return !everFailed_;
}

void StoredSettings::reportWriteFailure() { logWriteFailureOnce(); }

// A rename on disk lasts as it is.
void StoredSettings::keepMovedAside() {}

void StoredSettings::writerLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) return;  // stopping with nothing left to write
    Values values = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    lock.unlock();
    bool ok = writeFile(fileText(values));
    lock.lock();
    writing_ = false;
    failed_ = !ok;
    if (!ok) failureToReport_ = everFailed_ = true;
    wake_.notify_all();
  }
}

}  // namespace zt
