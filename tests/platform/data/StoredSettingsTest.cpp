// Stored settings survive a restart, a save never leaves half a file, and an unreadable file is
// kept aside with one log line instead of being overwritten.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/data/Config.h"
#include "platform/core/Random.h"
#include "platform/data/StoredSettings.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(StoredSettings, ValuesSurviveARestartOnlyWhenSaved) {
  test::TempDir dir;
  {
    StoredSettings s(dir.path());
    s.setInt("LevelsUnlocked", 3);
    s.setString("highscoreTable", "{\"a\":\"\\u00e9\"}\n");
    EXPECT_TRUE(s.dirty());
    ASSERT_TRUE(s.save());
    s.setInt("unsaved", 1);
  }
  StoredSettings again(dir.path());
  EXPECT_EQ(again.getInt("LevelsUnlocked"), 3);
  EXPECT_EQ(again.getString("highscoreTable"), "{\"a\":\"\\u00e9\"}\n");
  EXPECT_FALSE(again.hasKey("unsaved"));
  // A key holds one kind of value; asking for the other kind gives the fallback.
  EXPECT_EQ(again.getInt("highscoreTable", -1), -1);
  EXPECT_EQ(again.getString("LevelsUnlocked", "none"), "none");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.tmp"));
}

TEST(StoredSettings, AnUnreadableFileIsKeptAsideWithOneLogLine) {
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {"{\"highscoreTable\": ", "not valid JSON"},
      {"[1, 2]", "not a JSON object"},
      {"{\"x\": 1.5}", "value of \"x\" is neither an integer nor a string"},
      {"{\"x\": 99999999999}", "value of \"x\" is out of the 32-bit range"},
  };
  for (auto& c : cases) {
    test::TempDir dir;
    writeAll(dir.path() / "settings.json", c.text);
    test::LogCapture logs;
    StoredSettings s(dir.path());
    ASSERT_EQ(logs.lines.size(), 1u) << c.text;
    EXPECT_NE(logs.lines[0].find(c.problem), std::string::npos) << logs.lines[0];
    EXPECT_FALSE(s.hasKey("x"));
    EXPECT_EQ(readAll(dir.path() / "settings.json.unreadable-1"), c.text);
    // A save afterwards writes a fresh file and leaves the kept one alone.
    s.setInt("k", 1);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(readAll(dir.path() / "settings.json.unreadable-1"), c.text);
  }
}

TEST(StoredSettings, ASecondUnreadableFileDoesNotReplaceTheFirst) {
  test::TempDir dir;
  writeAll(dir.path() / "settings.json", "first");
  { StoredSettings s(dir.path()); }
  writeAll(dir.path() / "settings.json", "second");
  test::LogCapture logs;
  StoredSettings s(dir.path());
  EXPECT_EQ(readAll(dir.path() / "settings.json.unreadable-1"), "first");
  EXPECT_EQ(readAll(dir.path() / "settings.json.unreadable-2"), "second");
}

TEST(StoredSettings, SavesReachTheDiskInTheBackgroundAndTheLastOneWins) {
  test::TempDir dir;
  StoredSettings s(dir.path());
  for (int i = 0; i < 50; ++i) {
    s.setInt("n", i);
    s.save();
  }
  ASSERT_TRUE(s.flush());
  EXPECT_NE(readAll(dir.path() / "settings.json").find("\"n\": 49"), std::string::npos);
}

TEST(StoredSettings, AWriteTheDiskRefusesIsLoggedOnceOnTheCallersThread) {
  test::TempDir dir;
  writeAll(dir.path() / "not-a-dir", "x");
  test::LogCapture logs;
  StoredSettings s(dir.path() / "not-a-dir");
  s.setInt("k", 1);
  EXPECT_TRUE(s.save());  // nothing had failed before
  EXPECT_FALSE(s.flush());
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("Could not save stored settings"), std::string::npos);
  EXPECT_FALSE(s.save());  // the previous write failed; the failure is not logged twice
  s.flush();
  s.reportWriteFailure();
  EXPECT_EQ(logs.lines.size(), 2u);  // the second write failed too, and is told once
}

TEST(Config, UserValuesOverrideDefaultsAndABadFileIsSkipped) {
  test::TempDir dir;
  writeAll(dir.path() / "defaults.json", R"({"//": "comment", "a": "1", "b": "2"})");
  writeAll(dir.path() / "user.json", R"({"b": "20"})");
  Config config(dir.path() / "defaults.json", dir.path() / "user.json");
  EXPECT_EQ(config.get("a"), "1");
  EXPECT_EQ(config.get("b"), "20");
  EXPECT_EQ(config.get("missing", "fallback"), "fallback");
  writeAll(dir.path() / "user.json", R"({"b": 20})");
  test::LogCapture logs;
  Config skipped(dir.path() / "defaults.json", dir.path() / "user.json");
  EXPECT_EQ(skipped.get("b"), "2");
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("\"b\" must be a string"), std::string::npos);
}

TEST(Random, TheSameSeedGivesTheSameDrawsWithinTheRange) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    int x = a.range(-3, 4);
    EXPECT_EQ(x, b.range(-3, 4));
    EXPECT_GE(x, -3);
    EXPECT_LT(x, 4);
    differs = differs || x != c.range(-3, 4);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
}  // namespace zt
