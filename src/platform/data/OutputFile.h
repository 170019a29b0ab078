#pragma once
// Files a run leaves behind (a screenshot, a recording, a trace) written so that a failure shows:
// a full disk or a file size limit is an error with its reason, never a silent short file.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zt {

/// Writes `bytes` as the whole content of `path` (created or truncated) and closes it. Returns
/// false with `error` set to the system's reason ("No space left on device") when any of it fails.
bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

/// A file written line by line through a buffer of its own. The file only ever holds whole lines:
/// when a write fails, what it left of a line is cut off again and nothing more is written.
class LineFile {
 public:
  /// Creates or truncates `path`; `ok()` tells whether that worked.
  explicit LineFile(const std::filesystem::path& path);
  /// Sends what is buffered and closes the file.
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  /// Whether the file is open and no write has failed.
  bool ok() const { return fd_ >= 0 && error_.empty(); }
  /// The reason of the first failure, empty while there is none.
  const std::string& error() const { return error_; }
  /// Adds `line`, which ends with its line feed.
  void append(std::string_view line);
  /// Writes what is buffered; returns `ok()`.
  bool flush();

 private:
  int fd_ = -1;
  std::string buffer_;
  std::string error_;
  long long written_ = 0;  ///< bytes in the file, all of them whole lines
};

}  // namespace zt
