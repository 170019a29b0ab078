// Every shipped story level has a solution: its input script, played from a data directory where
// the level is the last one unlocked, finishes the level without losing a life, unlocks the next
// level and loads it (the last level loads the menu), and leaves the level's records. The levels
// that cannot be finished without the dash are finished with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameRun.h"
#include "support/FileText.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = ZANTOR_ASSET_DIR;
constexpr int kLevels = 6;

using zt::test::readFile;

class StorySolution : public ::testing::TestWithParam<int> {};

TEST_P(StorySolution, FinishesItsLevelWithoutLosingALifeAndOpensTheNext) {
  const int n = GetParam();
  const std::string level = "level" + std::to_string(n);
  const fs::path solution = kAssets / "solutions" / (level + ".txt");
  ASSERT_TRUE(fs::is_regular_file(solution)) << solution;
  game_run::Runner runner;
  auto r = runner.runScene(level, readFile(solution), 1, R"({"LevelsUnlocked": )" + std::to_string(n) + "}");
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;

  const std::string next = n < kLevels ? "level" + std::to_string(n + 1) : "menu";
  bool arrived = false;
  for (auto& f : r.frames) {
    if (f["scene"] == level) {
      // The way out ends the run in its last frame, so that frame has no run left to show.
      if (f.contains("run")) {
        ASSERT_EQ(f["run"]["lives"], 3) << level << " loses a life at frame " << f["frame"];
      }
    } else if (f["scene"] == next) {
      arrived = true;
    }
  }
  EXPECT_TRUE(arrived) << level << " never loads " << next;
  int dashes = 0;
  for (auto& l : r.logs) dashes += l["log"] == "Use dash ability!";
  if (n == 2 || n == 6) {
    EXPECT_GT(dashes, 0) << level << " needs the dash";
  }
  auto stored = nlohmann::json::parse(readFile(r.dataDir / "settings.json"), nullptr, false);
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["LevelsUnlocked"], n < kLevels ? n + 1 : n);
  EXPECT_GT(stored.value("LevelBestTime" + std::to_string(n), 0), 0) << level;
  EXPECT_EQ(stored.value("LevelFewestLivesLost" + std::to_string(n), -1), 0) << level;
}

// After the last level's way out the menu is back, and a new story run from the selector starts
// clean: the first level with its own start point, three lives and no score.
TEST(StoryVictory, ANewRunAfterTheWayOutStartsClean) {
  std::string script;
  std::istringstream lines(readFile(kAssets / "solutions" / "level6.txt"));
  int64_t last = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" quit") != std::string::npos) {
      last = std::stoll(line);
      continue;
    }
    script += line + "\n";
  }
  ASSERT_GT(last, 0);
  script += std::to_string(last + 10) + " click Menu Canvas/Buttons/Story\n";
  script += std::to_string(last + 20) + " click Selector Canvas/Level Buttons/Level 1\n";
  script += std::to_string(last + 40) + " quit\n";
  game_run::Runner runner;
  auto r = runner.runScene("level6", script, 1, R"({"LevelsUnlocked": 6})");
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  const auto& end = r.frames.back();
  ASSERT_EQ(end["scene"], "level1");
  EXPECT_EQ(end["run"],
            (nlohmann::json{{"mode", "story"}, {"gameState", "Init"}, {"score", 0}, {"lives", 3}, {"level", 0}}));
  EXPECT_EQ(game_run::Result::actor(end, "veziv"), (nlohmann::json{{"name", "veziv"}, {"x", -0.479}, {"y", 0.461}}));
  int loaded = 0;
  for (auto& l : r.logs) loaded += l["log"] == "Level 0 Loaded!";
  EXPECT_EQ(loaded, 2);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, StorySolution, ::testing::Values(1, 2, 3, 4, 5, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "level" + std::to_string(info.param);
                         });

}  // namespace
