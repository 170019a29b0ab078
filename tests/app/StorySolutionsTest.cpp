// Every story level's recorded solution (assets/solutions/levelN.txt), played through the real
// program as a player would start that level: in a data directory that has just unlocked it. The
// solution must finish the level without losing a life, unlock the next level and leave for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/GameRun.h"
#include "platform/scene/TextFile.h"

namespace {

namespace fs = std::filesystem;
using game_run::Result;

const fs::path kAssets = ZANTOR_ASSET_DIR;

std::string readAll(const fs::path& path) {
  std::string error;
  auto text = zt::readTextFile(path, error);
  EXPECT_TRUE(text) << error;
  return text.value_or("");
}

// The recorded solutions by level number, in order.
std::vector<std::pair<int, fs::path>> solutions() {
  std::vector<std::pair<int, fs::path>> found;
  static const std::regex name(R"(^level([1-6])\.txt$)");
  for (const auto& entry : fs::directory_iterator(kAssets / "solutions")) {
    std::smatch m;
    std::string file = entry.path().filename().string();
    if (std::regex_match(file, m, name)) found.emplace_back(std::stoi(m[1]), entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(StorySolutions, EachFinishesItsLevelWithoutLosingALifeUnlocksTheNextAndLeaves) {
  auto all = solutions();
  ASSERT_FALSE(all.empty());
  for (const auto& [n, file] : all) {
    SCOPED_TRACE(file.filename().string());
    const std::string level = "level" + std::to_string(n);
    // The last level's exit returns to the first scene of the build.
    const std::string next = n < 6 ? "level" + std::to_string(n + 1) : "menu";
    game_run::Runner runner;
    Result r = runner.runScene(level, readAll(file), 1, "{\"LevelsUnlocked\": " + std::to_string(n) + "}");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;

    int64_t lifeLost = -1;
    std::string leftFor;
    for (const auto& f : r.frames) {
      if (f["scene"] != level) {
        leftFor = f["scene"].get<std::string>();
        break;
      }
      if (lifeLost < 0 && f.contains("run") && f["run"]["lives"] != 3) lifeLost = f["frame"].get<int64_t>();
    }
    EXPECT_EQ(lifeLost, -1) << "a life is lost in frame " << lifeLost;

    nlohmann::json stored = nlohmann::json::parse(readAll(r.dataDir / "settings.json"), nullptr, false);
    ASSERT_FALSE(stored.is_discarded());
    EXPECT_EQ(stored["LevelsUnlocked"], std::min(n + 1, 6));

    // Where the next level is not in this tree yet, its exit still asks for it.
    if (next == "menu" || fs::exists(kAssets / "scenes" / (next + ".json")))
      EXPECT_EQ(leftFor, next);
    else
      EXPECT_GE(r.logFrame("Scene \"" + next + "\" is not in this build"), 0);
  }
}

}  // namespace
