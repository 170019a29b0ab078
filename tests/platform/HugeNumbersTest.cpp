// A number beyond the double range ("1e999") is a fault in whatever file holds it, answered by
// each reader's usual one-line error, never an uncaught exception; in the stored settings it costs
// only the value that holds it.
#include <gtest/gtest.h>

#include <fstream>

#include "GameComponents.h"
#include "platform/audio/SoundSynth.h"
#include "platform/data/Config.h"
#include "platform/data/StoredSettings.h"
#include "platform/render/AnimationController.h"
#include "platform/render/SpriteSheet.h"
#include "screens/ScoreManager.h"
#include "screens/highscoreTable.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// Creates the folders on the way first, so "scenes/build.json" can be written into an empty
// directory. The stream is a temporary, closed at the end of its statement, so the text is written
// out before a reader opens the file.
void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST(HugeNumbers, AssetReadersAnswerWithTheirOneLineError) {
  std::string error;
  EXPECT_FALSE(zt::parseSoundDescription(R"({"segments": [{"seconds": 1e999}]})", "s.json", error));
  // With start position 0, rfind can match at the very front alone, which makes this a starts-with
  // test: the prefix is fixed, the rest of the parser's message is left open.
  EXPECT_EQ(error.rfind("s.json: invalid JSON: number overflow", 0), 0u) << error;
  EXPECT_FALSE(zt::parseAnimationController(R"({"states": [{"fps": -1e999}]})", "a.json", error));
  EXPECT_EQ(error.rfind("a.json: invalid JSON: number overflow", 0), 0u) << error;
  // A sprite sheet is line-based text, not JSON, so its error carries a line number and is
  // compared whole.
  EXPECT_FALSE(zt::parseSpriteSheet("ppu 1e999\n", "p.txt", error));
  EXPECT_EQ(error, "p.txt:1: bad ppu '1e999'");
}

TEST(HugeNumbers, DataFilesAreSkippedOrKeptAsideWithOneLine) {
  zt::test::TempDir dir;
  writeFile(dir.path() / "defaults.json", R"({"score.listHost": "h"})");
  writeFile(dir.path() / "config.json", R"({"score.listHost": 1e999})");
  {
    // Capturing begins before the Config is built, so that lines logged by its constructor are
    // counted too.
    zt::test::LogCapture logs;
    zt::Config config(dir.path() / "defaults.json", dir.path() / "config.json");
    EXPECT_EQ(config.get("score.listHost"), "h");
    EXPECT_EQ(logs.lines.size(), 1u);
  }
  writeFile(dir.path() / "settings.json", R"({"LevelsUnlocked": 1e999, "highscoreTable": "t"})");
  zt::test::LogCapture logs;
  zt::StoredSettings settings(dir.path());
  EXPECT_FALSE(settings.hasKey("LevelsUnlocked"));
  // The refused value survives as its original text under a new key, while its own key counts as
  // absent.
  EXPECT_EQ(settings.getString("LevelsUnlocked.unreadable-1"), "1e999");
  EXPECT_EQ(settings.getString("highscoreTable"), "t");
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("kept as \"LevelsUnlocked.unreadable-1\""), std::string::npos) << logs.lines[0];
}

TEST(HugeNumbers, TheBuildListIsIgnoredWithOneLine) {
  zt::test::TempDir assets;
  writeFile(assets.path() / "scenes" / "build.json", R"({"scenes": ["menu", 1e999]})");
  zt::test::LogCapture logs;
  zt::test::TempDir data;
  zt::EngineOptions options;
  options.assetDir = assets.path();
  options.dataDir = data.path();
  zt::Engine engine(options, registerGameComponents);
  // One bad element voids the whole list: "menu" is dropped along with the number.
  EXPECT_TRUE(engine.buildScenes().empty());
  EXPECT_TRUE(logs.has("Scene list " + (assets.path() / "scenes" / "build.json").string() +
                       ": expected {\"scenes\": [names]}"));
}

TEST(HugeNumbers, TheStoredTableAndTheScoreListReadThemAsFaults) {
  zt::test::TestEngine t(zt::test::fixtureAssets("screens"), registerGameComponents);
  // Here the number sits inside a string, so the store accepts it as plain text and the fault
  // appears when the table parses that text. It has to be stored before the scene starts.
  zt::storedSettings().setString("highscoreTable", R"({"highscoreEntryList":[{"score":1e999,"name":"x"}]})");
  t.start("tables");
  EXPECT_TRUE(
      t.logs.has("Stored \"highscoreTable\" has a row (1) without a 32-bit whole \"score\" and a text \"name\"; "
                 "kept as \"highscoreTable.unreadable-1\", starting a new table"));
  EXPECT_EQ(zt::find("Game Manager")->get<highscoreTable>()->highest(), 0);

  ScoreManager::ListReading reading = ScoreManager::readList("ann\t1e999\n");
  // The score is the part after the tab, and the reading hands that text back unchanged for the
  // message.
  EXPECT_EQ(reading.outcome, ScoreManager::ListReading::Outcome::BadScore);
  EXPECT_EQ(reading.field, "1e999");
}

}  // namespace
