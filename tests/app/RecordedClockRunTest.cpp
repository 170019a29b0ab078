// A script's clock lines drive the real program headless: each frame runs the ticks its step
// makes due, a bad step or an endless script stops the run before it starts with one line.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameRun.h"
#include "support/ChildProcess.h"

namespace {

TEST(RecordedClockRun, EachFrameAdvancesTheGameClockByItsRecordedStep) {
  game_run::Runner runner;
  auto r = runner.run("0 clock 1/120\n240 clock 1/30\n300 clock 1/60\n330 quit\n", 3);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  ASSERT_EQ(r.frames.size(), 331u);
  // Frame 0 at 1/120 s has no tick yet; 240 such frames are 120 ticks, 60 of 1/30 s 120 more.
  EXPECT_EQ(r.frame(0)["time"], 0);
  EXPECT_EQ(r.frame(239)["time"], 2);
  EXPECT_EQ(r.frame(299)["time"], 4);
  EXPECT_EQ(r.frame(329)["time"], 4.5);
}

TEST(RecordedClockRun, ABadStepOrAnEndlessScriptIsOneLineAndExit2) {
  game_run::Runner runner;
  auto r = runner.run("0 clock 1/144\n5 clock 0.5\n9 quit\n", 3);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.stderrText.find("input.txt:2: a clock step is at most 0.25 seconds, not 0.5\n"), std::string::npos)
      << r.stderrText;
  EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
  EXPECT_TRUE(r.frames.empty());

  zt::test::TempDir data;
  auto endless = zt::test::runChild({ZANTOR_BINARY, "--headless", "--input", "/dev/zero", "--data-dir", data.path()});
  EXPECT_EQ(endless.exitCode, 2);
  EXPECT_EQ(endless.err, "zantor: input script /dev/zero:1: a line longer than 4096 characters\n");
}

}  // namespace
