// Whole runs of the first story level through the real program: steps, the dash and its cooldown,
// a deadly zone taking a life with everything standing still for the death sequence, the respawn
// and ready screen, the pause, the last life ending on the game-over screen and the menu, and the
// same script giving the same trace.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "app/GameRun.h"

namespace {

using game_run::Result;

// Right along the first corridor; Z twice within the cooldown; then down into the spiked notch.
const char* const kDashThenSpikes = R"(# scene level1
1 axis Horizontal 1
200 key Z
215 key Z
230 axis Vertical -1
520 key Escape
560 key Escape
700 quit
)";

double x(const Result& r, int64_t frame, const char* actor = "veziv") {
  return Result::actor(r.frame(frame), actor)["x"].get<double>();
}

// The first frame whose run state and lives are these, or -1.
int64_t firstFrame(const Result& r, const std::string& state, int lives, int64_t from = 0) {
  for (auto& f : r.frames)
    if (f["frame"] >= from && f.contains("run") && f["run"]["gameState"] == state && f["run"]["lives"] == lives)
      return f["frame"].get<int64_t>();
  return -1;
}

TEST(StoryLevelRun, StepsDashesDiesStandsStillRespawnsAndPauses) {
  game_run::Runner runner;
  Result r = runner.runScene("level1", kDashThenSpikes, 7, "");
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  ASSERT_GE(r.frames.size(), 600u);
  EXPECT_EQ(r.frame(0)["run"]["mode"], "story");
  EXPECT_EQ(r.logFrame("Level 0 Loaded!"), 0);
  EXPECT_TRUE(Result::showing(r.frame(0), "ReadyCanvas"));
  int64_t play = firstFrame(r, "Game", 3);
  ASSERT_GT(play, 0);

  // One unit per move at 0.1 units a tick.
  EXPECT_NEAR(x(r, play + 11) - x(r, play + 1), 1.0, 1e-4);
  EXPECT_NEAR(x(r, play + 2) - x(r, play + 1), 0.1, 1e-4);

  // Z while moving: one dash, two units further at the dash speed; the second press is ignored.
  int64_t dash = r.logFrame("Use dash ability!");
  ASSERT_GT(dash, 200);
  int dashes = 0;
  for (auto& l : r.logs) dashes += l["log"] == "Use dash ability!";
  EXPECT_EQ(dashes, 1);
  EXPECT_NEAR(x(r, dash + 1) - x(r, dash), 0.3, 1e-4);
  EXPECT_NEAR(x(r, dash + 7) - x(r, dash), 2.0, 1e-4);

  // The spikes take a life; for the second of the death sequence everyone stands still.
  int64_t dead = firstFrame(r, "Dead", 2);
  ASSERT_GT(dead, dash);
  for (const char* pursuer : {"Gorm 1", "Big Gorm 1", "Gorm 2"})
    EXPECT_EQ(x(r, dead + 2, pursuer), x(r, dead + 55, pursuer)) << pursuer;
  // Then the player is back on the respawn point facing right, the ready screen up, and play again.
  int64_t ready = firstFrame(r, "Init", 2, dead);
  ASSERT_GT(ready, dead + 55);
  EXPECT_LE(ready, dead + 62);
  EXPECT_EQ(Result::actor(r.frame(ready), "veziv"), (nlohmann::json{{"name", "veziv"}, {"x", -0.479}, {"y", 0.461}}));
  EXPECT_TRUE(Result::showing(r.frame(ready), "ReadyCanvas"));
  EXPECT_EQ(firstFrame(r, "Game", 2, ready), ready + 150);

  // Escape pauses: time stands still and the pursuers with it, until Escape again.
  EXPECT_EQ(r.frame(520)["timeScale"], 0);
  EXPECT_TRUE(Result::showing(r.frame(520), "PauseCanvas"));
  EXPECT_EQ(x(r, 521, "Gorm 1"), x(r, 559, "Gorm 1"));
  EXPECT_EQ(r.frame(560)["timeScale"], 1);
  EXPECT_EQ(r.logFrame("PauseCanvas enabled: True"), 520);
  EXPECT_EQ(r.logFrame("PauseCanvas enabled: False"), 560);
}

TEST(StoryLevelRun, TheSameScriptAndSeedGiveTheSameTrace) {
  game_run::Runner runner;
  Result a = runner.runScene("level1", kDashThenSpikes, 3, "");
  Result b = runner.runScene("level1", kDashThenSpikes, 3, "");
  ASSERT_EQ(a.exitCode, 0);
  EXPECT_FALSE(a.traceText.empty());
  EXPECT_EQ(a.traceText, b.traceText);
}

TEST(StoryLevelRun, TheLastLifeEndsOnTheGameOverScreenAndTheMenu) {
  const char* script = R"(# scene level1
1 axis Horizontal 1
230 axis Vertical -1
451 axis Vertical 0
480 axis Vertical -1
780 axis Vertical 0
810 axis Vertical -1
1200 quit
)";
  game_run::Runner runner;
  Result r = runner.runScene("level1", script, 1, "");
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  int64_t last = firstFrame(r, "Dead", 0);
  ASSERT_GT(last, 0);
  int64_t over = r.firstFrameShowing("GameOverCanvas");
  EXPECT_EQ(over, last + 61);
  // The player is not moved back, and two seconds later the menu replaces the level.
  EXPECT_EQ(Result::actor(r.frame(over), "veziv")["x"], Result::actor(r.frame(last), "veziv")["x"]);
  EXPECT_EQ(r.frame(over + 121)["scene"], "menu");
  EXPECT_FALSE(r.frame(over + 121).contains("run"));
}

// A new player on a fresh data dir: the menu's Story button opens the selector, which stores one
// unlocked level; Return starts it; a locked level cannot be entered.
TEST(StoryLevelRun, FromTheMenuThroughTheSelectorIntoTheFirstLevel) {
  const char* script = R"(# scene menu
5 key Down
6 key Return
20 click Selector Canvas/Level Buttons/Level 3
25 key Down
30 key Up
31 key Return
50 quit
)";
  game_run::Runner runner;
  Result r = runner.runScene("menu", script, 1, "");
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.frame(10)["scene"], "level_selector");
  // Down skips the locked levels: the selection lands on Back, and a locked level never loads.
  EXPECT_EQ(r.frame(30)["scene"], "level_selector");
  EXPECT_EQ(r.frame(49)["scene"], "level1");
  EXPECT_EQ(r.logFrame("Level 0 Loaded!"), 31);
  std::ifstream stored(r.dataDir / "settings.json");
  nlohmann::json settings = nlohmann::json::parse(stored, nullptr, false);
  EXPECT_EQ(settings["LevelsUnlocked"], 1);
}

}  // namespace
