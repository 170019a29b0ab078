#pragma once
// The built game where the score server's replays can run it: a server run as root replays as
// the user nobody, who may not be able to reach the build folder or the source tree's assets (a
// checkout in a private folder). So the program and its assets are put in a folder any user can
// read, and ZANTOR_ASSETS, which the replay's environment passes on, names the assets there.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "support/TestEngine.h"

namespace zt::test {

/// The game's path in that folder (made once per test process).
inline std::filesystem::path replayableGame() {
  namespace fs = std::filesystem;
  static TempDir place;
  static const fs::path game = [] {
    ::chmod(place.path().c_str(), 0755);
    const fs::path program = place.path() / "zantor";
    std::error_code error;
    fs::create_hard_link(ZANTOR_BINARY, program, error);
    if (error) fs::copy_file(ZANTOR_BINARY, program, error);
    fs::copy(fs::path(ZANTOR_SOURCE_DIR) / "assets", place.path() / "assets", fs::copy_options::recursive, error);
    for (const auto& entry : fs::recursive_directory_iterator(place.path() / "assets", error))
      ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    ::chmod((place.path() / "assets").c_str(), 0755);
    ::setenv("ZANTOR_ASSETS", (place.path() / "assets").c_str(), 1);
    return program;
  }();
  return game;
}

}  // namespace zt::test
