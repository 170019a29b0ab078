// Files a run writes only when it ends are checked before its first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "app/GameRun.h"
#include "support/ChildProcess.h"
#include "support/FileText.h"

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

// A data directory that cannot be made (a name too long for the file system, a file in the way)
// is one line and exit 1, never an uncaught filesystem error; TMPDIR naming a file does not stop
// the level checker.
TEST(RunOutputs, ADataDirectoryThatCannotBeMadeIsOneLine) {
  zt::test::TempDir dir;
  const std::string tooLong = (dir.path() / std::string(300, 'd')).string();
  const std::string underAFile = (dir.path() / "file" / "data").string();
  std::ofstream(dir.path() / "file") << "x";
  const std::string game = ZANTOR_BINARY;
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    std::string line;
  } cases[] = {
      {{game, "--headless", "--frames", "1", "--data-dir", tooLong},
       {},
       "zantor: the data directory " + tooLong + " cannot be created (File name too long)\n"},
      {{game, "--headless", "--frames", "1"},
       {{"XDG_DATA_HOME", tooLong}},
       "zantor: the data directory " + tooLong + "/zantor cannot be created (File name too long)\n"},
      {{game, "--headless", "--frames", "1", "--data-dir", underAFile},
       {},
       "zantor: the data directory " + underAFile + " cannot be created (Not a directory)\n"},
  };
  for (const Case& c : cases) {
    zt::test::ChildResult r = zt::test::runChild(c.args, {dir.path(), c.env});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, c.line);
  }
  zt::test::ChildResult check = zt::test::runChild({ZANTOR_LEVEL_CHECK_BINARY, ZANTOR_ASSET_DIR "/scenes/level1.json"},
                                                   {dir.path(), {{"TMPDIR", dir.path() / "file"}}});
  EXPECT_EQ(check.exitCode, 0) << check.err;
}

// A write the disk refuses is one line on stderr and exit 1: a file size limit stands in for a
// full disk where a real file is needed (the trace must still end in a whole line), /dev/full
// elsewhere.
TEST(RunOutputs, AWriteTheDiskRefusesIsOneLineAndExitOne) {
  zt::test::TempDir dir;
  const std::string game = ZANTOR_BINARY;
  const std::string trace = (dir.path() / "trace.jsonl").string();
  const std::string shot = (dir.path() / "shot.png").string();
  auto run = [&](const std::string& fileSizeLimit, const std::string& data, std::vector<std::string> outputs) {
    std::vector<std::string> args = {"/usr/bin/prlimit",
                                     "--fsize=" + fileSizeLimit,
                                     game,
                                     "--headless",
                                     "--scene",
                                     "game",
                                     "--seed",
                                     "1",
                                     "--frames",
                                     "300",
                                     "--data-dir",
                                     (dir.path() / data).string()};
    args.insert(args.end(), outputs.begin(), outputs.end());
    return zt::test::runChild(args, {dir.path(), {}});
  };
  struct Case {
    std::string limit;
    std::vector<std::string> outputs;
    std::string line;
  } cases[] = {
      {"65536", {"--trace", trace}, "zantor: cannot write the trace " + trace + " (File too large)\n"},
      {"4096", {"--screenshot", shot}, "zantor: cannot write the screenshot " + shot + " (File too large)\n"},
      {"unlimited", {"--trace", "/dev/full"}, "zantor: cannot write the trace /dev/full (No space left on device"},
      {"unlimited",
       {"--screenshot", "/dev/full"},
       "zantor: cannot write the screenshot /dev/full (No space left on device)\n"},
      {"unlimited",
       {"--record", "/dev/full"},
       "zantor: cannot write the recording /dev/full (No space left on device)\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    zt::test::ChildResult r = run(c.limit, "d" + std::to_string(n++), c.outputs);
    EXPECT_EQ(r.exitCode, 1) << c.outputs[1] << r.err;
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The trace stopped at its limit, after its last whole record.
  std::string text = zt::test::readFile(trace);
  ASSERT_GT(text.size(), 60000u);
  EXPECT_EQ(text.back(), '\n');
  game_run::Result read = game_run::readTrace(text);
  EXPECT_FALSE(read.frames.empty());

  // Stored settings that cannot be saved: the store's one line, and exit 1. The program's output
  // goes through a pipe, which no file size limit holds.
  const std::string data = (dir.path() / "settings").string();
  zt::test::ChildResult r =
      zt::test::runChild({"/bin/bash", "-c", "set -o pipefail; /usr/bin/prlimit --fsize=40 \"$@\" 2>&1 | cat", "bash",
                          game, "--headless", "--scene", "game", "--seed", "1", "--frames", "30", "--data-dir", data},
                         {dir.path(), {}});
  EXPECT_EQ(r.exitCode, 1);
  const std::string line = "Could not save stored settings to " + data + "/settings.json\n";
  EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(line), r.out.rfind(line)) << r.out;
}
