#include "platform/data/OutputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace zt {

namespace {

/// Writes all of `bytes` to `fd`; the number written, with `errno` set when short.
size_t writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  return done;
}

// Lines gather up to this size before they are written.
constexpr size_t kBufferBytes = 64 * 1024;

}  // namespace

bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = writeAll(fd, bytes) == bytes.size();
  if (!ok) error = std::strerror(errno);
  // A file system may report a failed write only when the file is closed.
  if (::close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

LineFile::LineFile(const std::filesystem::path& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) error_ = std::strerror(errno);
  buffer_.reserve(kBufferBytes);
}

LineFile::~LineFile() {
  flush();
  if (fd_ >= 0) ::close(fd_);
}

void LineFile::append(std::string_view line) {
  if (!ok()) return;
  buffer_.append(line);
  if (buffer_.size() >= kBufferBytes) flush();
}

bool LineFile::flush() {
  if (!ok() || buffer_.empty()) return ok();
  size_t done = writeAll(fd_, buffer_);
  if (done == buffer_.size()) {
    written_ += static_cast<long long>(done);
    buffer_.clear();
    return true;
  }
  error_ = std::strerror(errno);
  // Keep the lines that went out whole and cut the piece of the next one.
  size_t whole = 0;
  if (done > 0) {
    size_t lineFeed = buffer_.rfind('\n', done - 1);
    if (lineFeed != std::string::npos) whole = lineFeed + 1;
  }
  if (::ftruncate(fd_, written_ + static_cast<long long>(whole)) != 0)
    error_ += ", and its last line could not be cut off";
  buffer_.clear();
  return false;
}

}  // namespace zt
