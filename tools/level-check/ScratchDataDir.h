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
    std::string pattern = (std::filesystem::temp_directory_path() / "zantor-level-check-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDataDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDataDir(const ScratchDataDir&) = delete;
  ScratchDataDir& operator=(const ScratchDataDir&) = delete;
  /// The directory, or the temporary folder itself when none could be made.
  std::filesystem::path path() const { return path_.empty() ? std::filesystem::temp_directory_path() : path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace level_check
