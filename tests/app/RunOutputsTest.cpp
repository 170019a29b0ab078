// Files a run writes only when it ends are checked before its first frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameRun.h"

namespace {

// Runs the game with output paths that cannot be written and with ones that can, and checks exit
// code, error text, frames and files. A bad path, whether its directory is missing or it is itself
// a directory, must give exit code 2, one line on stderr and no frame. Good paths must leave both
// files non-empty after a normal exit.
TEST(RunOutputs, ARecordingOrScreenshotThatCannotBeWrittenStopsTheStart) {
  zt::test::TempDir dir;
  const std::string missing = (dir.path() / "no-such-dir").string();
  // Each expected text stops at the opening bracket, so the reason that follows is not compared.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--record", missing + "/replay.txt"}, "zantor: cannot write the recording " + missing + "/replay.txt ("},
      {{"--screenshot", missing + "/shot.png"}, "zantor: cannot write the screenshot " + missing + "/shot.png ("},
      {{"--screenshot", dir.path().string()}, "zantor: cannot write the screenshot " + dir.path().string() + " ("},
  };
  game_run::Runner runner;
  for (const auto& [extra, start] : cases) {
    std::vector<std::string> args = {"--frames", "5"};
    args.insert(args.end(), extra.begin(), extra.end());
    game_run::Result r = runner.run("", 1, args);
    EXPECT_EQ(r.exitCode, 2) << extra[1];
    EXPECT_EQ(r.stderrText.rfind(start, 0), 0u) << r.stderrText;
    EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
    EXPECT_TRUE(r.frames.empty()) << "the run started anyway";
  }
}

TEST(RunOutputs, WritablePathsStillGetTheirFilesAtTheEnd) {
  zt::test::TempDir dir;
  const auto replay = dir.path() / "replay.txt";
  const auto shot = dir.path() / "shot.png";
  game_run::Runner runner;
  game_run::Result r = runner.run("", 1, {"--frames", "2", "--record", replay.string(), "--screenshot", shot.string()});
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  // This file_size overload throws when the file is missing, so an absent output fails the test as
  // well as an empty one.
  EXPECT_GT(std::filesystem::file_size(replay), 0u);
  EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

}  // namespace
