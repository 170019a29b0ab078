// The story level checker: a sound level passes, each broken fixture names its one problem, the
// shipped levels hold and need the dash where they are built to, and the program's exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "level-check/LevelCheck.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(ZANTOR_TEST_FIXTURES) / "levelcheck";

// The problems reported for a fixture, with the leading path removed so that expectations hold
// only the message. A line without that prefix is kept whole and so shows up in the comparison.
std::vector<std::string> problemsOf(const std::string& fixture) {
  std::vector<std::string> out;
  const std::string prefix = (kFixtures / fixture).string() + ": ";
  for (auto& line : level_check::checkLevel(kFixtures / fixture, ZANTOR_ASSET_DIR))
    out.push_back(line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line);
  return out;
}

TEST(LevelCheck, ASoundLevelHoldsWithItsDoorOpenedByItsOwnLever) {
  EXPECT_EQ(problemsOf("level1.json"), std::vector<std::string>{});
}

TEST(LevelCheck, EachBrokenRuleIsOneLineNamingTheObject) {
  struct Case {
    const char* fixture;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"level1-no-screens.json", {"object 'UI Manager': missing"}},
      {"level1-exit-walled-off.json", {"object 'Exit': exit cannot be reached from the start"}},
      {"level1-door-never-opens.json", {"object 'Exit': exit cannot be reached from the start"}},
      {"level1-patrol-in-wall.json", {"object 'Walker': patrol point 1 is not on an open cell"}},
      {"level1-grid-too-small.json", {"object 'Hunter': territory reaches past its A* grid 'Grid'"}},
      {"level1-wrong-key.json",
       {"object 'Key': unlocks level 4, not the next one", "object '(scene)': has no Level2Unlocker"}},
      // A crusher that never opens wide enough for anyone, dashing or not.
      {"level1-crusher-shut.json", {"object 'Exit': exit cannot be reached from the start"}},
      {"level1-unsafe-respawn.json",
       {"object 'Checkpoint': respawn marker lies where something deadly passes",
        "object 'Pebble': is tagged \"Trap\" but has no trapmovement"}},
  };
  for (const Case& c : cases) EXPECT_EQ(problemsOf(c.fixture), c.problems) << c.fixture;
  // A closed start cell cuts everything off, and says so first.
  auto closed = problemsOf("level1-closed-start.json");
  ASSERT_FALSE(closed.empty());
  EXPECT_EQ(closed.front(), "object 'veziv': starts on a closed cell");
}

// The jaw opens for a moment each swing: long enough to dash through, too short to walk.
TEST(LevelCheck, ACrusherOnlyADashBeatsHoldsAndIsListedWithoutTheDash) {
  EXPECT_EQ(problemsOf("level1-crusher.json"), std::vector<std::string>{});
  const fs::path crusher = kFixtures / "level1-crusher.json";
  EXPECT_EQ(level_check::checkWithoutDash(crusher, ZANTOR_ASSET_DIR),
            std::vector<std::string>{crusher.string() + ": the exit cannot be reached without dashing"});
  EXPECT_EQ(level_check::checkWithoutDash(kFixtures / "level1.json", ZANTOR_ASSET_DIR), std::vector<std::string>{});
}

// Every shipped level can be finished, and levels 2 and 6 cannot be finished without the dash.
TEST(LevelCheck, TheShippedLevelsHoldAndTwoOfThemNeedTheDash) {
  for (int n = 1; n <= 6; ++n) {
    const fs::path level = fs::path(ZANTOR_ASSET_DIR) / "scenes" / ("level" + std::to_string(n) + ".json");
    EXPECT_EQ(level_check::checkLevel(level, ZANTOR_ASSET_DIR), std::vector<std::string>{}) << level;
    bool needsDash = !level_check::checkWithoutDash(level, ZANTOR_ASSET_DIR).empty();
    EXPECT_EQ(needsDash, n == 2 || n == 6) << level;
  }
}

TEST(LevelCheck, FileNamesGiveTheLevelNumber) {
  EXPECT_EQ(level_check::levelNumberOf("assets/scenes/level6.json"), 6);
  EXPECT_EQ(level_check::levelNumberOf("level3-no-exit.json"), 3);
  // 0 stands for no level number: menu carries none, and 7 is turned down although the name
  // follows the pattern.
  EXPECT_EQ(level_check::levelNumberOf("menu.json"), 0);
  EXPECT_EQ(level_check::levelNumberOf("level7.json"), 0);
}

// Runs the checker through the shell with its output discarded. system() returns a wait status
// that has to be decoded; -1 means there was no normal exit.
int runChecker(const std::string& args) {
  std::string command = std::string(ZANTOR_LEVEL_CHECK_BINARY) + " " + args + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LevelCheckProgram, ExitCodesSayWhetherTheLevelsHold) {
  EXPECT_EQ(runChecker((kFixtures / "level1.json").string()), 0);
  EXPECT_EQ(runChecker((kFixtures / "level1-wrong-key.json").string()), 1);
  EXPECT_EQ(runChecker("--frobnicate"), 2);
  EXPECT_EQ(runChecker((kFixtures / "menu.json").string()), 2);
  EXPECT_EQ(runChecker("--without-dash " + (kFixtures / "level1.json").string()), 0);
  EXPECT_EQ(runChecker("--without-dash " + (kFixtures / "level1-crusher.json").string()), 1);
}

}  // namespace
