// The user's configuration: config.json in the configuration folder, and the one older versions
// kept in the data folder, still read so nothing set there is lost.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Engine.h"
#include "platform/data/Config.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

// Parent folders are made first because an ofstream creates none. The stream is a temporary,
// closed at the end of its statement, so the text is written out before an Engine reads it. A
// failed write is not reported here.
void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST(ConfigFiles, TheConfigFoldersFileWinsAndTheDataFoldersStillCounts) {
  test::TempDir dir;
  writeFile(dir.path() / "assets" / "config" / "defaults.json",
            R"({"menu.sourceCodeUrl": "", "games.userName": "", "games.offline": "false"})");
  writeFile(dir.path() / "assets" / "scenes" / "build.json", R"({"scenes": []})");
  writeFile(dir.path() / "data" / "config.json", R"({"games.userName": "old", "games.offline": "true"})");
  // Names only one of the two keys, so games.offline has to come from another file: the merge goes
  // key by key, not file by file.
  writeFile(dir.path() / "config" / "config.json", R"({"games.userName": "new"})");
  struct Case {
    const char* what;
    fs::path configDir;
    std::string userName;
    std::string offline;
  };
  // In the first case "new" replaces the data folder's "old", while "true" from the data folder
  // still replaces the default "false". The other two find no file in a configuration folder, so
  // both values come from the data folder.
  const Case cases[] = {
      {"both files", dir.path() / "config", "new", "true"},
      {"no configuration folder", {}, "old", "true"},
      {"a configuration folder without a file", dir.path() / "missing", "old", "true"},
  };
  for (const auto& c : cases) {
    // Declared before the engine so that lines logged while it is constructed are caught too.
    test::LogCapture logs;
    EngineOptions options;
    options.assetDir = dir.path() / "assets";
    options.dataDir = dir.path() / "data";
    options.configDir = c.configDir;
    Engine engine(options, {});
    EXPECT_EQ(engine.config().get("games.userName"), c.userName) << c.what;
    EXPECT_EQ(engine.config().get("games.offline"), c.offline) << c.what;
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logs.lines.empty()) << c.what << ": " << logs.lines.front();
  }
}

TEST(ConfigFiles, ASitesSettingsComeBetweenTheDefaultsAndTheUsers) {
  // The browser build's server says where the scores are; what the player set still wins.
  test::TempDir dir;
  writeFile(dir.path() / "assets" / "config" / "defaults.json",
            R"({"score.online": "false", "score.listHost": "127.0.0.1:8765", "games.userName": ""})");
  writeFile(dir.path() / "assets" / "scenes" / "build.json", R"({"scenes": []})");
  writeFile(dir.path() / "site.json", R"({"score.online": "true", "score.listHost": "zantor.example.org"})");
  // Sets the host but not score.online, so one key shows the player overriding the site and the
  // other the site overriding the default.
  writeFile(dir.path() / "data" / "config.json", R"({"score.listHost": "scores.example.net"})");
  test::LogCapture logs;
  EngineOptions options;
  options.assetDir = dir.path() / "assets";
  options.dataDir = dir.path() / "data";
  options.siteConfigFile = dir.path() / "site.json";
  Engine engine(options, {});
  EXPECT_EQ(engine.config().get("score.online"), "true");
  EXPECT_EQ(engine.config().get("score.listHost"), "scores.example.net");
  EXPECT_EQ(engine.config().get("games.userName"), "");
  EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

}  // namespace
}  // namespace zt
