#pragma once
// Nothing the checker plays is stored, but an engine wants a data directory: a fresh one in the
// temporary folder, removed with the object (so declare it before the engine that uses it).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace level_check {

class ScratchDataDir {
 public:
  ScratchDataDir() {
    // TMPDIR naming no directory must not end the check; the directory is made in /tmp then.
    std::error_code tmpError;
    tmp_ = std::filesystem::temp_directory_path(tmpError);
    if (tmpError) tmp_ = "/tmp";
    std::string pattern = (tmp_ / "zantor-level-check-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDataDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDataDir(const ScratchDataDir&) = delete;
  ScratchDataDir& operator=(const ScratchDataDir&) = delete;
  /// The directory, or the temporary folder itself when none could be made.
  const std::filesystem::path& path() const { return path_.empty() ? tmp_ : path_; }

 private:
  std::filesystem::path tmp_;
  std::filesystem::path path_;
};

}  // namespace level_check
