// Stored settings survive a restart, a save never leaves half a file, and an unreadable file is
// kept aside with one log line instead of being overwritten.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/data/Config.h"
#include "platform/core/Random.h"
#include "platform/data/StoredSettings.h"
#include "support/FileText.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

// The parent directory must already exist. The stream closes within the statement, so a store
// opened next sees the complete text.
void writeAll(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(StoredSettings, ValuesSurviveARestartOnlyWhenSaved) {
  test::TempDir dir;
  {
    // The inner block ends this store before `again` opens the same directory. No flush is called,
    // so the values arrive only if ending a store finishes the write that save() queued.
    StoredSettings s(dir.path());
    s.setInt("LevelsUnlocked", 3);
    // The text holds quotes, a line break and a backslash escape as plain characters. It must come
    // back character for character, with the escape not turned into the letter it names.
    s.setString("highscoreTable", "{\"a\":\"\\u00e9\"}\n");
    EXPECT_TRUE(s.dirty());
    ASSERT_TRUE(s.save());
    // Set after the last save, so it would reach the file only if ending the store saved by
    // itself.
    s.setInt("unsaved", 1);
  }
  StoredSettings again(dir.path());
  EXPECT_EQ(again.getInt("LevelsUnlocked"), 3);
  EXPECT_EQ(again.getString("highscoreTable"), "{\"a\":\"\\u00e9\"}\n");
  EXPECT_FALSE(again.hasKey("unsaved"));
  // A key holds one kind of value; asking for the other kind gives the fallback.
  EXPECT_EQ(again.getInt("highscoreTable", -1), -1);
  EXPECT_EQ(again.getString("LevelsUnlocked", "none"), "none");
  // Nothing but the file itself is left in the directory.
  std::vector<std::string> names;
  // `again` is still alive and holds the directory here, so its lock must not show up as a file
  // either.
  for (auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
}

TEST(StoredSettings, AnUnreadableFileIsKeptAsideWithOneLogLine) {
  struct Case {
    std::string text;
    const char* problem;
  } cases[] = {
      {"{\"highscoreTable\": ", "not valid JSON"},
      {"[1, 2]", "not a JSON object"},
      // Deep enough to run a recursive reader's stack out.
      {"{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "nests deeper than 256 levels (byte 261)"},
  };
  for (auto& c : cases) {
    test::TempDir dir;
    writeAll(dir.path() / "settings.json", c.text);
    test::LogCapture logs;
    StoredSettings s(dir.path());
    ASSERT_EQ(logs.lines.size(), 1u) << c.text;
    EXPECT_NE(logs.lines[0].find(c.problem), std::string::npos) << logs.lines[0];
    EXPECT_FALSE(s.hasKey("x"));
    EXPECT_EQ(test::readFile(dir.path() / "settings.json.unreadable-1"), c.text);
    // A save afterwards writes a fresh file and leaves the kept one alone.
    s.setInt("k", 1);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(test::readFile(dir.path() / "settings.json.unreadable-1"), c.text);
  }
}

// A value the store cannot hold (a fraction, a number beyond a double, null, an array, an object,
// an integer beyond 32 bits) costs its own key alone: its text is kept under a name of its own,
// with one line, and every other key is read as stored.
TEST(StoredSettings, ABadValueCostsOnlyItsOwnKey) {
  const std::pair<std::string, const char*> cases[] = {
      {"3.5", "is neither an integer nor a string"},
      {"1e999", "is neither an integer nor a string"},
      {"null", "is neither an integer nor a string"},
      {"[]", "is neither an integer nor a string"},
      {"{\"a\":[1,\"b\\n\",{}],\"c\":-2.5e-3}", "is neither an integer nor a string"},
      {"2147483648", "is out of the 32-bit range"},
      {"-2147483649", "is out of the 32-bit range"},
  };
  for (const auto& [value, problem] : cases) {
    SCOPED_TRACE(value);
    test::TempDir dir;
    const std::string text = "{\"LevelsUnlocked\": " + value +
                             ", \"LevelsUnlocked.unreadable-1\": \"earlier\", \"highscoreTable\": \"[]\", \"k\": 5}";
    writeAll(dir.path() / "settings.json", text);
    test::LogCapture logs;
    StoredSettings s(dir.path());
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0], "Stored settings " + (dir.path() / "settings.json").string() +
                                 ": the value of \"LevelsUnlocked\" " + problem +
                                 "; kept as \"LevelsUnlocked.unreadable-2\"");
    EXPECT_FALSE(s.hasKey("LevelsUnlocked"));
    EXPECT_EQ(s.getString("LevelsUnlocked.unreadable-2"), value);
    EXPECT_EQ(s.getString("LevelsUnlocked.unreadable-1"), "earlier");
    EXPECT_EQ(s.getString("highscoreTable"), "[]");
    EXPECT_EQ(s.getInt("k"), 5);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.unreadable-1"));
    // The next save keeps the value's text in the file.
    s.setInt("LevelsUnlocked", 1);
    ASSERT_TRUE(s.save());
    ASSERT_TRUE(s.flush());
    EXPECT_NE(test::readFile(dir.path() / "settings.json")
                  .find("\"LevelsUnlocked.unreadable-2\": " + nlohmann::json(value).dump()),
              std::string::npos);
  }
}

// A value the file holds well but the game cannot use (a text where a count belongs, a number out
// of its range) costs its own key as the file's unholdable ones do: kept aside, removed on disk too,
// one warning; values in range, and keys never stored, are left alone.
TEST(StoredSettings, AnIntegerOutOfItsRangeIsKeptAsideAndWarnedOfOnce) {
  test::TempDir dir;
  writeAll(dir.path() / "settings.json",
           "{\"LevelBestTime2\": \"fast\", \"LevelBestTime2.unreadable-1\": \"earlier\", "
           "\"LevelFewestLivesLost2\": 7, \"LevelFewestLivesLost4\": 2, \"LevelsUnlocked\": 0}");
  struct Case {
    const char* key;
    int32_t lowest, highest;
    std::optional<int32_t> read;
    const char* warning;  // empty when nothing is wrong
  } cases[] = {
      {"LevelBestTime2", 1, INT32_MAX, std::nullopt,
       "Stored \"LevelBestTime2\" is \"fast\", not a time; kept as \"LevelBestTime2.unreadable-2\", read as none"},
      {"LevelFewestLivesLost2", 0, 2, std::nullopt,
       "Stored \"LevelFewestLivesLost2\" is 7, not a time; kept as \"LevelFewestLivesLost2.unreadable-1\", read "
       "as none"},
      {"LevelsUnlocked", 1, INT32_MAX, std::nullopt,
       "Stored \"LevelsUnlocked\" is 0, not a time; kept as \"LevelsUnlocked.unreadable-1\", read as none"},
      {"LevelFewestLivesLost4", 0, 2, 2, ""},
      {"LevelBestTime6", 1, INT32_MAX, std::nullopt, ""},
  };
  {
    StoredSettings s(dir.path());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      std::vector<std::string> warned;
      auto before = setWarningSinks({[&](std::string_view line) { warned.emplace_back(line); }});
      EXPECT_EQ(s.intInRange(c.key, c.lowest, c.highest, "a time", "none"), c.read);
      // Asked again, nothing is left to warn of.
      EXPECT_EQ(s.intInRange(c.key, c.lowest, c.highest, "a time", "none"), c.read);
      setWarningSinks(std::move(before));
      EXPECT_EQ(warned, *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    }
    ASSERT_TRUE(s.flush());
  }
  StoredSettings again(dir.path());
  EXPECT_EQ(again.getString("LevelBestTime2.unreadable-1"), "earlier");
  EXPECT_EQ(again.getString("LevelBestTime2.unreadable-2"), "fast");
  EXPECT_EQ(again.getInt("LevelFewestLivesLost2.unreadable-1"), 7);
  EXPECT_EQ(again.getInt("LevelsUnlocked.unreadable-1", -1), 0);
  for (const char* gone : {"LevelBestTime2", "LevelFewestLivesLost2", "LevelsUnlocked", "LevelBestTime6"})
    EXPECT_FALSE(again.hasKey(gone)) << gone;
  EXPECT_EQ(again.getInt("LevelFewestLivesLost4"), 2);
}

/// Keeps every name in a directory where it is while alive: the directory is made read-only and,
/// for a root user whom that does not stop, immutable. `works()` says whether a rename is refused.
class FrozenDirectory {
 public:
  // The probe file is created first, since no name can be added once the directory is frozen. A
  // trial rename then decides works_, rather than the results of the two freezing steps.
  explicit FrozenDirectory(const std::filesystem::path& dir) : dir_(dir) {
    writeAll(dir / "probe", "");
    ::chmod(dir.c_str(), 0555);
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      // Added to the flags just read, so the directory's other flags stay set. Where the user or
      // the file system does not permit this flag, immutable_ stays false and the destructor
      // leaves the flags alone.
      flags |= FS_IMMUTABLE_FL;
      immutable_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    works_ = ::rename((dir / "probe").c_str(), (dir / "probe2").c_str()) != 0;
    // The rename went through, so the probe gets its old name back.
    if (!works_) ::rename((dir / "probe2").c_str(), (dir / "probe").c_str());
  }
  ~FrozenDirectory() {
    int flags = 0;
    if (immutable_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      // The flag has to go before the mode is restored, because an immutable directory refuses a
      // chmod too.
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0) ::close(fd_);
    ::chmod(dir_.c_str(), 0755);
  }
  bool works() const { return works_; }

 private:
  std::filesystem::path dir_;
  int fd_ = -1;
  bool immutable_ = false;
  bool works_ = false;
};

TEST(StoredSettings, AFileThatCannotBeMovedAsideIsSaidSoAndNeverOverwritten) {
  test::TempDir dir;
  writeAll(dir.path() / "settings.json", "{\"broken\": ");
  // Created after the broken file is written, and declared after `dir`, so it is destroyed first
  // and the directory can be changed again when TempDir cleans up.
  FrozenDirectory frozen(dir.path());
  if (!frozen.works()) GTEST_SKIP() << "this file system lets every rename through";
  test::LogCapture logs;
  StoredSettings s(dir.path());
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_EQ(logs.lines[0].find("kept as"), std::string::npos) << logs.lines[0];
  // A search from the end limited to position 0 tests for a prefix. The reason inside the
  // parentheses is not compared; the text after it is checked separately below.
  EXPECT_EQ(logs.lines[0].rfind("Stored settings " + (dir.path() / "settings.json").string() +
                                    " is not valid JSON and cannot be moved aside (",
                                0),
            0u)
      << logs.lines[0];
  EXPECT_NE(logs.lines[0].find("); starting empty, and this run saves nothing"), std::string::npos) << logs.lines[0];
  EXPECT_TRUE(s.readOnly());
  // A value can still be set in memory; it is save() that refuses, and the file keeps its original
  // bytes.
  s.setInt("k", 1);
  EXPECT_FALSE(s.save());
  EXPECT_EQ(test::readFile(dir.path() / "settings.json"), "{\"broken\": ");
  EXPECT_EQ(logs.lines.size(), 1u);
}

TEST(StoredSettings, ADirectoryInThePlaceOfTheFileIsNamedAsOne) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "settings.json");
  test::LogCapture logs;
  StoredSettings s(dir.path());
  ASSERT_EQ(logs.lines.size(), 1u);
  const auto file = dir.path() / "settings.json";
  EXPECT_EQ(logs.lines[0], "Stored settings " + file.string() + " is a directory, not a file; kept as " +
                               file.string() + ".unreadable-1, starting empty");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "settings.json.unreadable-1"));
  s.setInt("k", 1);
  // The result is not checked here because flush() below waits for the write and tells how it
  // went. The write can succeed because the directory's move freed the name.
  s.save();
  EXPECT_TRUE(s.flush());
}

TEST(StoredSettings, ASecondUnreadableFileDoesNotReplaceTheFirst) {
  test::TempDir dir;
  writeAll(dir.path() / "settings.json", "first");
  { StoredSettings s(dir.path()); }
  // The first store has ended and moved its file to -1, so this text gets the free name
  // settings.json and must be kept under the next number, -2.
  writeAll(dir.path() / "settings.json", "second");
  test::LogCapture logs;
  StoredSettings s(dir.path());
  EXPECT_EQ(test::readFile(dir.path() / "settings.json.unreadable-1"), "first");
  EXPECT_EQ(test::readFile(dir.path() / "settings.json.unreadable-2"), "second");
}

TEST(StoredSettings, SavesReachTheDiskInTheBackgroundAndTheLastOneWins) {
  test::TempDir dir;
  StoredSettings s(dir.path());
  for (int i = 0; i < 50; ++i) {
    s.setInt("n", i);
    s.save();
  }
  ASSERT_TRUE(s.flush());
  // Only the final value is checked, so it does not matter how many of the fifty saves were
  // written separately. The search text relies on the writer putting a space after the colon.
  EXPECT_NE(test::readFile(dir.path() / "settings.json").find("\"n\": 49"), std::string::npos);
}

TEST(StoredSettings, AWriteTheDiskRefusesIsLoggedOnceOnTheCallersThread) {
  test::TempDir dir;
  // With a plain file where the directory should be, no path below it can be opened. Unlike
  // removed permissions, this stops a root user as well.
  writeAll(dir.path() / "not-a-dir", "x");
  test::LogCapture logs;
  StoredSettings s(dir.path() / "not-a-dir");
  s.setInt("k", 1);
  // The write happens later, so save() can only answer for earlier ones. flush() waits and reports
  // the failure, which is also when the log line appears.
  EXPECT_TRUE(s.save());  // nothing had failed before
  EXPECT_FALSE(s.flush());
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("Could not save stored settings"), std::string::npos);
  EXPECT_FALSE(s.save());  // the previous write failed; the failure is not logged twice
  s.flush();
  s.reportWriteFailure();
  for (int i = 0; i < 5; ++i) s.save();
  s.flush();
  EXPECT_EQ(logs.lines.size(), 1u);  // every later write failed too, and the run was told once
}

TEST(StoredSettings, ASecondStoreOnTheSameDirectoryReadsItButNeverWritesIt) {
  test::TempDir dir;
  StoredSettings first(dir.path());
  first.setInt("score", 1);
  ASSERT_TRUE(first.save());
  // The first store's write must be finished before `saved` is read, or a late write could change
  // the file and spoil the comparison below.
  ASSERT_TRUE(first.flush());
  const std::string saved = test::readFile(dir.path() / "settings.json");
  {
    test::LogCapture logs;
    // Both stores live in one process, so the lock must also shut out a second holder there. A
    // POSIX record lock taken with fcntl would not, as it belongs to the whole process.
    StoredSettings second(dir.path());
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0], "Data directory " + dir.path().string() +
                                 " is in use by another Zantor; this run keeps its settings and scores unsaved");
    EXPECT_TRUE(second.readOnly());
    EXPECT_EQ(second.getInt("score"), 1);
    second.setInt("score", 2);
    EXPECT_FALSE(second.save());
    EXPECT_FALSE(second.flush());
    EXPECT_EQ(test::readFile(dir.path() / "settings.json"), saved);
    EXPECT_EQ(logs.lines.size(), 1u);
  }
  // The owner goes on saving; once it is gone the directory is free for the next program.
  first.setInt("score", 3);
  first.save();
  ASSERT_TRUE(first.flush());
  EXPECT_NE(test::readFile(dir.path() / "settings.json").find("\"score\": 3"), std::string::npos);
}

TEST(StoredSettings, TheLockEndsWithTheStore) {
  test::TempDir dir;
  { StoredSettings first(dir.path()); }
  test::LogCapture logs;
  // A lock left behind by the first store would make this one read-only and log the "in use" line.
  StoredSettings next(dir.path());
  EXPECT_FALSE(next.readOnly());
  EXPECT_TRUE(logs.lines.empty());
}

TEST(StoredSettings, ALinkPlantedAtTheTemporaryNameIsNeverFollowed) {
  test::TempDir dir;
  test::TempDir elsewhere;
  const auto victim = elsewhere.path() / "victim";
  writeAll(victim, "precious");
  // Opening this name for writing in the ordinary way would follow the link and overwrite the file
  // it points to.
  std::filesystem::create_symlink(victim, dir.path() / "settings.json.tmp");
  StoredSettings s(dir.path());
  s.setInt("k", 1);
  s.save();
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(test::readFile(victim), "precious");
  EXPECT_NE(test::readFile(dir.path() / "settings.json").find("\"k\": 1"), std::string::npos);
}

// A settings.json that is a link (relative, through a second link, or to a file not made yet) is
// read through and saved through: the link stays, and the file it names holds the settings.
TEST(StoredSettings, ALinkedFileIsSavedThroughItsLink) {
  struct Case {
    const char* link;   ///< what settings.json points to
    const char* chain;  ///< a second link's name and what it points to, when not empty
    const char* file;   ///< the file that ends up holding the settings, under `elsewhere`
  } cases[] = {
      {"../elsewhere/real.json", "", "real.json"},
      {"../elsewhere/hop.json", "real.json", "real.json"},
      {"../elsewhere/not-yet.json", "", "not-yet.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    test::TempDir root;
    const auto data = root.path() / "data";
    const auto elsewhere = root.path() / "elsewhere";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(elsewhere);
    if (std::string(c.file) != "not-yet.json") writeAll(elsewhere / "real.json", "{\"k\": 1}");
    if (*c.chain) std::filesystem::create_symlink(c.chain, elsewhere / "hop.json");
    std::filesystem::create_symlink(c.link, data / "settings.json");
    {
      StoredSettings s(data);
      EXPECT_EQ(s.getInt("k"), std::string(c.file) == "not-yet.json" ? 0 : 1);
      s.setInt("k", 2);
      s.save();
      ASSERT_TRUE(s.flush());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(data / "settings.json"));
    EXPECT_NE(test::readFile(elsewhere / c.file).find("\"k\": 2"), std::string::npos);
    StoredSettings again(data);
    EXPECT_EQ(again.getInt("k"), 2);
  }
}

TEST(StoredSettings, TextThatIsNotUtf8IsRefusedAndTheStoreStillSaves) {
  test::TempDir dir;
  test::LogCapture logs;
  {
    StoredSettings s(dir.path());
    s.setString("name", "ok");
    // The byte e9 announces two more bytes that never come. Below, ff cannot occur in UTF-8 at
    // all, and c3 lacks its second byte.
    s.setString("name", std::string("caf\xe9"));  // Latin-1, not UTF-8
    s.setString(std::string("\xff"), "x");
    s.setInt(std::string("k\xc3"), 1);
    // A refused call leaves the earlier value in place, and the refused texts do not stop the save
    // below.
    EXPECT_EQ(s.getString("name"), "ok");
    EXPECT_EQ(logs.lines,
              (std::vector<std::string>{"Stored settings: the value for \"name\" is not valid UTF-8; nothing stored",
                                        "Stored settings: the key \"\xff\" is not valid UTF-8; nothing stored",
                                        "Stored settings: the key \"k\xc3\" is not valid UTF-8; nothing stored"}));
    EXPECT_TRUE(s.save());
    ASSERT_TRUE(s.flush());
  }
  StoredSettings again(dir.path());
  EXPECT_EQ(again.getString("name"), "ok");
}

TEST(Config, UserValuesOverrideDefaultsAndABadFileIsSkipped) {
  test::TempDir dir;
  writeAll(dir.path() / "defaults.json", R"({"//": "comment", "a": "1", "b": "2"})");
  writeAll(dir.path() / "user.json", R"({"b": "20"})");
  Config config(dir.path() / "defaults.json", dir.path() / "user.json");
  EXPECT_EQ(config.get("a"), "1");
  EXPECT_EQ(config.get("b"), "20");
  EXPECT_EQ(config.get("missing", "fallback"), "fallback");
  // The number 20 is not a string, and one such value rules out the user's file, so "b" falls back
  // to the default "2".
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
    // The upper bound is excluded, so the draws run from -3 to 3. `a` and `b` are each drawn once
    // per pass, which keeps them in step.
    int x = a.range(-3, 4);
    EXPECT_EQ(x, b.range(-3, 4));
    EXPECT_GE(x, -3);
    EXPECT_LT(x, 4);
    // Once a difference is found, the short-circuit stops drawing from `c`; nothing else depends
    // on its position.
    differs = differs || x != c.range(-3, 4);
  }
  EXPECT_TRUE(differs);
  // An empty range gives its lower bound.
  EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
}  // namespace zt
