// The example bots of tools/bots play the real program in lock-step: the classic bot clears the
// maze, the story bot crosses the first level; each game, recorded, replays to the same trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/GameRun.h"
#include "support/ChildProcess.h"
#include "support/FileText.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using zt::test::readFile;

struct BotCase {
  const char* bot;
  const char* scene;
  const char* settings;  ///< settings.json before the game, as a player who has opened the selector has
  int64_t maxFrames;
};

// Test names and failure messages show the bot by its file.
void PrintTo(const BotCase& c, std::ostream* os) { *os << c.bot; }

const BotCase kBots[] = {
    {"classic_bot.py", "game", "", 12000},
    {"story_bot.py", "level1", "{\"LevelsUnlocked\": 1}", 6000},
};

class Bots : public testing::TestWithParam<BotCase> {};

TEST_P(Bots, PlayTheirLevelToTheEndAndTheirRecordingReplaysToTheSameTrace) {
  const BotCase& c = GetParam();
  zt::test::TempDir dir;
  fs::create_directories(dir.path() / "data");
  if (*c.settings) std::ofstream(dir.path() / "data" / "settings.json") << c.settings;
  const uint64_t seed = 3;
  const fs::path python = zt::test::programOnPath("python3");
  ASSERT_FALSE(python.empty()) << "python3 is not on PATH: scripts/install-deps.sh installs it";
  zt::test::ChildResult bot = zt::test::runChild(
      {python, "-B", fs::path(ZANTOR_SOURCE_DIR) / "tools" / "bots" / c.bot, "--game", ZANTOR_BINARY, "--assets",
       ZANTOR_ASSET_DIR, "--max-frames", std::to_string(c.maxFrames), "--", "--seed", std::to_string(seed),
       "--data-dir", dir.path() / "data", "--trace", dir.path() / "trace.jsonl", "--record", dir.path() / "bot.txt"});
  ASSERT_EQ(bot.exitCode, 0) << bot.out << bot.err;

  const game_run::Result played = game_run::readTrace(readFile(dir.path() / "trace.jsonl"));
  const std::vector<json>& frames = played.frames;
  const bool cleared = played.logFrame("Level 1 Loaded!") >= 0;
  ASSERT_FALSE(frames.empty());
  EXPECT_LE(frames.size(), static_cast<size_t>(c.maxFrames));
  const json& last = frames.back();
  if (std::string(c.scene) == "game") {
    EXPECT_TRUE(cleared) << bot.out;
    EXPECT_EQ(last["run"]["level"], 1) << "the maze is back, everybody a little faster";
  } else {
    EXPECT_EQ(last["scene"], "level2") << bot.out;
    EXPECT_EQ(json::parse(readFile(dir.path() / "data" / "settings.json"))["LevelsUnlocked"], 2);
    // Every checkpoint's lamp was lit on the way.
    const json& before = frames[frames.size() - 2];
    int lamps = 0;
    for (auto& actor : before["actors"]) {
      if (actor["name"] != "Lamp") continue;
      ++lamps;
      EXPECT_EQ(actor["state"], "lit");
    }
    EXPECT_GT(lamps, 0);
  }

  game_run::Runner runner;
  game_run::Result replay = runner.runScene(c.scene, readFile(dir.path() / "bot.txt"), seed, c.settings);
  EXPECT_EQ(replay.exitCode, 0) << replay.stderrText;
  EXPECT_TRUE(replay.traceText == played.traceText) << "the replay's trace differs from the bot's game";
}

INSTANTIATE_TEST_SUITE_P(ExampleBots, Bots, testing::ValuesIn(kBots), [](const testing::TestParamInfo<BotCase>& info) {
  return std::string(info.param.scene) == "game" ? "Classic" : "Story";
});

}  // namespace
