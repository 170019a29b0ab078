#include "harness/FuzzHarness.h"

#include <cstdlib>

namespace fuzzing {

ScratchDir::ScratchDir() {
  std::error_code ec;
  // Saves flush to disk; on a memory file system that costs nothing, and fuzzers save a lot.
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                             : std::filesystem::temp_directory_path();
  std::string pattern = (base / "zantor-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace fuzzing
