// A run's log: every line in DATA_DIR/zantor.log in the order the trace records them, the previous
// run's kept beside it; the terminal gets the warnings alone, on stderr, unless --verbose.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/GameRun.h"
#include "support/ChildProcess.h"
#include "support/FileText.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(RunLog, LinesGoToTheLogFileAndTheTraceAndWarningsToStderr) {
  game_run::Runner runner;
  // One value the store cannot hold gives a warning; the scene's own lines are the game's.
  game_run::Result r = runner.runScene("game", "120 quit\n", 1, R"({"LevelsUnlocked": 3.5})");
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  std::vector<std::string> logged;
  for (const auto& record : r.logs) logged.push_back(record["log"]);
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(linesOf(zt::test::readFile(r.dataDir / "zantor.log")), logged);
  EXPECT_EQ(r.stdoutText, "");
  const std::string warning = "Stored settings " + (r.dataDir / "settings.json").string() +
                              ": the value of \"LevelsUnlocked\" is neither an integer nor a string; kept as "
                              "\"LevelsUnlocked.unreadable-1\"";
  EXPECT_EQ(r.stderrText, warning + "\n");
  EXPECT_NE(std::find(logged.begin(), logged.end(), warning), logged.end());

  // With --verbose every line is on stdout, as in the trace.
  game_run::Result verbose = runner.run("120 quit\n", 1, {"--verbose"});
  ASSERT_EQ(verbose.exitCode, 0) << verbose.stderrText;
  std::vector<std::string> shown;
  for (const auto& record : verbose.logs) shown.push_back(record["log"]);
  EXPECT_EQ(linesOf(verbose.stdoutText), shown);
}

TEST(RunLog, ThePreviousRunsLogIsKeptAsOld) {
  zt::test::TempDir dir;
  const std::vector<std::string> args = {ZANTOR_BINARY, "--headless", "--scene",    "game",
                                         "--frames",    "3",          "--data-dir", dir.path().string()};
  ASSERT_EQ(zt::test::runChild(args).exitCode, 0);
  const std::string before = zt::test::readFile(dir.path() / "zantor.log");
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(zt::test::runChild(args).exitCode, 0);
  EXPECT_EQ(zt::test::readFile(dir.path() / "zantor.log.old"), before);
  EXPECT_EQ(zt::test::readFile(dir.path() / "zantor.log"), before);
}

}  // namespace
