// JSON nested far deeper than any of the game's files (a hundred thousand levels) is refused by
// every reader with its usual one-line error, instead of running the stack out.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "GameComponents.h"
#include "level-check/LevelCheck.h"
#include "platform/audio/SoundSynth.h"
#include "platform/data/Config.h"
#include "platform/render/AnimationController.h"
#include "platform/scene/SceneLoader.h"
#include "screens/HighscoreText.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// The brackets balance, so the text is well-formed JSON and its depth is the one reason to refuse
// it.
const std::string kDeep = std::string(100000, '[') + std::string(100000, ']');
const std::string kTooDeep = "nests deeper than 256 levels";

/// `prefix` (which opens the levels it holds) followed by a value nested 100,000 deep and what closes
/// the prefix.
std::string deepAfter(const std::string& prefix, const std::string& closing) { return prefix + kDeep + closing; }

/// The problem told for it: the first bracket beyond level 256 is the one that opens level 257.
std::string tooDeepAfter(const std::string& prefix) {
  // Counts the levels the prefix has already opened. It looks at characters, not JSON structure,
  // so a prefix must hold no bracket inside a string and none that it closes again. Example:
  // {"segments": with its trailing space is 13 bytes and opens 1 level, so the first bracket of
  // kDeep, at byte 13 counting from 0, opens level 2, and level 257 opens at 13 + 256 - 1 = 268.
  size_t open = std::count_if(prefix.begin(), prefix.end(), [](char c) { return c == '[' || c == '{'; });
  return kTooDeep + " (byte " + std::to_string(prefix.size() + 256 - open) + ")";
}

void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST(JsonNesting, AssetReadersRefuseADeepValueInOneLine) {
  std::string error;
  EXPECT_FALSE(zt::parseSoundDescription(deepAfter(R"({"segments": )", "}"), "s.json", error));
  EXPECT_EQ(error, "s.json: invalid JSON: " + tooDeepAfter(R"({"segments": )"));
  EXPECT_FALSE(zt::parseAnimationController(deepAfter(R"({"states": )", "}"), "a.json", error));
  EXPECT_EQ(error, "a.json: invalid JSON: " + tooDeepAfter(R"({"states": )"));

  // The scene loader is reached through Engine::current(), so an engine has to exist before the
  // call below.
  zt::test::TestEngine t(zt::test::fixtureAssets("core"), registerGameComponents);
  std::vector<zt::GameObject*> roots;
  // This prefix opens three levels, so the closing text has three brackets and the expected byte
  // is 35 + 256 - 3 = 288.
  const std::string object = R"({"objects":[{"name":"A","position":)";
  EXPECT_FALSE(zt::Engine::current().loader().buildSceneFromText(deepAfter(object, "}]}"), "x.json", roots, error));
  EXPECT_EQ(error, "x.json: not valid JSON (" + tooDeepAfter(object) + ")");

  std::optional<highscore_text::Reading> table =
      highscore_text::read(deepAfter(R"({"highscoreEntryList":)", "}"), error);
  EXPECT_FALSE(table);
  // This reader is given no file name, so its error is the bare problem text.
  EXPECT_EQ(error, tooDeepAfter(R"({"highscoreEntryList":)"));
}

TEST(JsonNesting, DataFilesAreSkippedWithOneLine) {
  zt::test::TempDir dir;
  writeFile(dir.path() / "defaults.json", R"({"score.listHost": "h"})");
  writeFile(dir.path() / "config.json", deepAfter(R"({"score.listHost": )", "}"));
  {
    zt::test::LogCapture logs;
    zt::Config config(dir.path() / "defaults.json", dir.path() / "config.json");
    EXPECT_EQ(config.get("score.listHost"), "h");
    // Comparing the whole list proves both the wording and that nothing else was logged.
    EXPECT_EQ(logs.lines, std::vector<std::string>{"Configuration " + (dir.path() / "config.json").string() + " " +
                                                   tooDeepAfter(R"({"score.listHost": )") + "; ignored"});
  }
  zt::test::TempDir assets;
  writeFile(assets.path() / "scenes" / "build.json", deepAfter(R"({"scenes": )", "}"));
  // The capture must exist before the engine, whose constructor may already log the line looked
  // for below.
  zt::test::LogCapture logs;
  zt::EngineOptions options;
  options.assetDir = assets.path();
  options.dataDir = dir.path();
  zt::Engine engine(options, registerGameComponents);
  EXPECT_TRUE(engine.buildScenes().empty());
  // The engine may log other lines as well, so this searches for one line instead of comparing the
  // whole list as for the Config above.
  EXPECT_TRUE(logs.has("Scene list " + (assets.path() / "scenes" / "build.json").string() + " " +
                       tooDeepAfter(R"({"scenes": )") + "; no scene has a build position"))
      << logs.lines.front();
}

TEST(JsonNesting, TheLevelCheckerNamesTheFile) {
  zt::test::TempDir dir;
  const fs::path level = dir.path() / "level1.json";
  // The checker takes a path, so the text goes to a real file. The three levels opened here are
  // closed again after the deep value.
  writeFile(level, R"({"objects":[{"name":"veziv","position":)" + kDeep + "}]}");
  std::vector<std::string> problems = level_check::checkLevel(level, ZANTOR_ASSET_DIR);
  // An ASSERT, because the next line reads problems[0] and must not run on an empty list.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(kTooDeep), std::string::npos) << problems[0];
}

}  // namespace
