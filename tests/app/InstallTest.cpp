// The build installed into a temporary prefix (DESTDIR), as a package would lay it out: the game
// runs from there headless, from any folder, on its own assets; the desktop finds its entry, icons,
// metainfo and man page; the score server's unit starts it on the loopback address.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include <httplib.h>

#include "icons/IconSet.h"
#include "support/ChildProcess.h"
#include "support/FileText.h"
#include "support/PngFile.h"
#include "support/RequiredTool.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using zt::test::ChildSetup;
using zt::test::readFile;
using zt::test::requiredTool;
using zt::test::runChild;

/// Components of this build installed under one DESTDIR with the prefix /usr.
class Installed {
 public:
  explicit Installed(const std::string& component) : Installed(std::vector<std::string>{component}) {}
  // Runs one `cmake --install` per component into the same tree. A failed install is only
  // recorded, since a fatal gtest assertion can't be used in a constructor; the object then exists
  // with files missing, so tests assert the files they depend on.
  explicit Installed(const std::vector<std::string>& components) {
    ChildSetup setup;
    // DESTDIR goes in front of the absolute prefix, so a file meant for /usr/games/zantor lands in
    // dest/usr/games/zantor. `dest()` can be called here because `dir_` is initialised before the
    // constructor's body runs.
    setup.env = {{"DESTDIR", dest().string()}};
    for (const auto& component : components) {
      auto run = runChild(
          {ZANTOR_CMAKE_COMMAND, "--install", ZANTOR_BINARY_DIR, "--prefix", "/usr", "--component", component}, setup);
      EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    }
  }
  fs::path dest() const { return dir_.path() / "dest"; }
  // `relative` must not begin with a slash: joining an absolute path to an fs::path drops
  // everything on its left, and the result would point at the real system.
  fs::path usr(const std::string& relative) const { return dest() / "usr" / relative; }
  // A path beside the installed tree, for homes, working folders and scripts, so that scratch
  // files don't mix with what the install put there.
  fs::path at(const std::string& relative) const { return dir_.path() / relative; }

 private:
  zt::test::TempDir dir_;
};

// The environment of a player who has nothing of the game but the install.
ChildSetup playerSetup(const Installed& install, const fs::path& workDir) {
  // Neither call fails when the folder is already there, so a test may ask for the same setup
  // again for each run.
  fs::create_directories(workDir);
  fs::create_directories(install.at("home"));
  // The entries without a value keep the tester's own XDG folders and assets out of the run, which
  // leaves HOME to decide where the player's data and configuration are.
  return ChildSetup{workDir,
                    {{"HOME", install.at("home").string()},
                     {"XDG_DATA_HOME", std::nullopt},
                     {"XDG_CONFIG_HOME", std::nullopt},
                     {"ZANTOR_ASSETS", std::nullopt}}};
}

TEST(InstalledGame, RunsHeadlessFromAnyFolderOnItsOwnAssets) {
  Installed install("zantor");
  // Fatal, because the runs below have nothing to load without the assets.
  ASSERT_TRUE(fs::is_regular_file(install.usr("share/zantor/scenes/build.json")));
  EXPECT_FALSE(fs::exists(install.usr("share/zantor/solutions"))) << "the tests' replays are not installed";
  // The same program away from its share folder: only ZANTOR_ASSETS can help it then.
  fs::create_directories(install.at("loose/bin"));
  // A hard link gives the same program a second path of its own, where a symbolic link could be
  // resolved back to the installed one. Both paths are in one temporary folder, so they share a
  // file system, as a hard link requires.
  fs::create_hard_link(install.usr("games/zantor"), install.at("loose/bin/zantor"));

  struct Case {
    const char* what;
    fs::path program;
    std::optional<std::string> assets;
    int exitCode;
    // The text stderr must begin with. Empty matches anything, so for the runs that succeed only
    // the exit code decides.
    std::string stderrStart;
  };
  // The share folder is looked for beside the program's own folder: loose/bin/zantor leads to
  // loose/share/zantor, which isn't there, while usr/games/zantor leads to usr/share/zantor. The
  // second case names the player's home, which has no scenes/build.json, and must still start on
  // the installed assets.
  const Case cases[] = {
      {"installed", install.usr("games/zantor"), std::nullopt, 0, ""},
      {"installed, ZANTOR_ASSETS naming an empty folder", install.usr("games/zantor"), install.at("home").string(), 0,
       ""},
      {"moved away, no ZANTOR_ASSETS", install.at("loose/bin/zantor"), std::nullopt, 1,
       "zantor: no game assets found: no scenes/build.json in " + install.at("loose/share/zantor").string()},
      {"moved away, ZANTOR_ASSETS naming the installed assets", install.at("loose/bin/zantor"),
       install.usr("share/zantor").string(), 0, ""},
  };
  for (const auto& c : cases) {
    // Every case gets the same home and working folder, so the two checks after the loop speak for
    // all four runs.
    ChildSetup setup = playerSetup(install, install.at("anywhere"));
    // Comes after the valueless ZANTOR_ASSETS entry of `playerSetup`, and the last case depends on
    // this later entry winning.
    setup.env.emplace_back("ZANTOR_ASSETS", c.assets);
    auto run = runChild({c.program.string(), "--headless", "--scene", "game", "--frames", "60"}, setup);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err;
    // `rfind` with position 0 can match only at the very start, so this is a prefix test that
    // doesn't search the rest of the text.
    EXPECT_EQ(run.err.rfind(c.stderrStart, 0), 0u) << c.what << ": " << run.err;
    // A failed start must explain itself in exactly one line, hence one newline in all of stderr.
    if (c.exitCode != 0) {
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
    }
  }
  // The player's data went to the XDG place under the home, and nothing into the working folder.
  EXPECT_TRUE(fs::is_directory(install.at("home/.local/share/zantor")));
  EXPECT_TRUE(fs::is_empty(install.at("anywhere")));
}

// Both folders hold a config.json setting the same key to different pages, so the page that is
// logged tells which file was applied last.
TEST(InstalledGame, ReadsTheConfigFolderAfterTheDataFolder) {
  Installed install("zantor");
  ChildSetup setup = playerSetup(install, install.at("anywhere"));
  // Made by hand because the game hasn't run yet and an ofstream doesn't create missing folders.
  fs::create_directories(install.at("home/.local/share/zantor"));
  fs::create_directories(install.at("home/.config/zantor"));
  // The menu's source-code button logs the page it would open in a headless run.
  std::ofstream(install.at("home/.local/share/zantor/config.json"))
      << R"({"menu.sourceCodeUrl": "https://old.example.org/"})";
  std::ofstream(install.at("home/.config/zantor/config.json"))
      << R"({"menu.sourceCodeUrl": "https://new.example.org/"})";
  // With no --scene argument, the script's first line names the scene; the click comes at frame 5
  // and the run ends at frame 10. The unnamed stream is destroyed at the end of the statement, so
  // the file is written out and closed before the game reads it.
  std::ofstream(install.at("click.txt")) << "# scene menu\n5 click Menu Canvas/Buttons/Source Code\n10 quit\n";
  auto run = runChild(
      {install.usr("games/zantor").string(), "--headless", "--verbose", "--input", install.at("click.txt").string()},
      setup);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("https://new.example.org/"), std::string::npos) << run.out << run.err;
  EXPECT_EQ(run.out.find("https://old.example.org/"), std::string::npos) << run.out;
}

TEST(InstalledGame, TheDesktopEntryAndTheMetainfoValidate) {
  Installed install("zantor");
  fs::path desktop = install.usr("share/applications/zantor.desktop");
  ASSERT_TRUE(fs::is_regular_file(desktop));
  auto validated = runChild({requiredTool("desktop-file-validate").string(), desktop.string()});
  EXPECT_EQ(validated.exitCode, 0) << validated.out << validated.err;
  // Hints don't make the tool fail, so a zero exit code alone would let them through.
  EXPECT_EQ(validated.out + validated.err, "") << "desktop-file-validate has hints";

  fs::path appstream = requiredTool("appstreamcli");
  fs::path metainfo;
  // The file's name carries the application id, so the test takes what it finds in the folder and
  // derives the id from it below.
  for (const auto& entry : fs::directory_iterator(install.usr("share/metainfo"))) metainfo = entry.path();
  ASSERT_FALSE(metainfo.empty()) << "no metainfo installed";
  // The metainfo as built here, and as a release build with its web page names the screenshot.
  fs::path withPage = install.at("release.metainfo.xml");
  // Two `stem()` calls take off ".xml" and then ".metainfo", leaving the application id. The -D
  // definitions have to stand before -P, or the script wouldn't see them.
  auto made = runChild({ZANTOR_CMAKE_COMMAND, "-DTEMPLATE=" ZANTOR_SOURCE_DIR "/packaging/zantor.metainfo.xml.in",
                        "-DOUTPUT=" + withPage.string(), "-DAPP_ID=" + metainfo.stem().stem().string(),
                        "-DVERSION=1.0.0", "-DDATE=2027-01-01", "-DHOMEPAGE=https://zantor.example.org/", "-P",
                        ZANTOR_SOURCE_DIR "/cmake/Metainfo.cmake"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_NE(readFile(withPage).find("<image type=\"source\" width=\"448\" height=\"704\">"
                                    "https://zantor.example.org/screenshots/zantor-classic.png</image>"),
            std::string::npos);
  for (const auto& file : {metainfo, withPage}) {
    // --no-net keeps the validator from fetching the screenshot, whose page is only an example;
    // --pedantic asks for its minor remarks too.
    auto run = runChild({appstream.string(), "validate", "--no-net", "--pedantic", file.string()});
    EXPECT_EQ(run.exitCode, 0) << file << ":\n" << run.out << run.err;
  }
  EXPECT_TRUE(fs::is_regular_file(install.usr("share/doc/zantor/zantor-classic.png"))) << "the screenshot to publish";
}

TEST(InstalledGame, IconsAtEveryHicolorSizeAndScalable) {
  Installed install("zantor");
  // The sizes come from the icon code's own list, so a size added there must be installed as well.
  // A size of 48, for instance, would be looked for in 48x48/apps and must measure 48 by 48
  // pixels.
  for (int size : icons::kHicolorSizes) {
    std::string dims = std::to_string(size) + "x" + std::to_string(size);
    std::string error;
    SDL_Surface* png = zt::test::loadPngAsRgba(install.usr("share/icons/hicolor/" + dims + "/apps/zantor.png"), error);
    ASSERT_NE(png, nullptr) << dims << ": " << error;
    EXPECT_EQ(png->w, size);
    EXPECT_EQ(png->h, size);
    SDL_FreeSurface(png);
  }
  std::string svg = readFile(install.usr("share/icons/hicolor/scalable/apps/zantor.svg"));
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
}

// The man page at `page` as man shows it, one space between words as the help has them (the page
// is justified); rendering it must give no warning.
std::string manPageText(const fs::path& page) {
  // Not fatal, because a fatal assertion can't be used in a function that returns a value.
  EXPECT_TRUE(fs::is_regular_file(page)) << page;
  ChildSetup setup;
  // A fixed width makes the layout independent of the terminal, and without MAN_KEEP_FORMATTING
  // man writes plain text into a pipe, with no formatting codes between the letters.
  setup.env = {{"MANWIDTH", "100"}, {"MAN_KEEP_FORMATTING", std::nullopt}};
  auto man = runChild({requiredTool("man").string(), "--warnings", "-P", "cat", "-l", page.string()}, setup);
  EXPECT_EQ(man.exitCode, 0) << man.err;
  EXPECT_EQ(man.err, "") << "groff warnings";
  // Line breaks count as white space too, so an option split from its argument at a line's end,
  // "--scene" and then "NAME", is still found as "--scene NAME".
  return std::regex_replace(man.out, std::regex("\\s+"), " ");
}

TEST(InstalledGame, TheManPageHoldsTheHelpAndTheControls) {
  Installed install("zantor");
  const std::string text = manPageText(install.usr("share/man/man6/zantor.6.gz"));
  auto help = runChild({install.usr("games/zantor").string(), "--help"});
  // Each option is looked for in both texts, so renaming one in the program without the page, or
  // the other way round, fails here.
  for (const char* option : {"--headless", "--scene NAME", "--data-dir DIR", "--screenshot FILE", "--debug-draw"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
  for (const char* expected : {"CONTROLS", "arrows or WASD", "F11", "ASSETS", "ZANTOR_ASSETS", "CONFIGURATION",
                               "EXIT STATUS", "share/doc/zantor"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST(InstalledScoreServer, TheManPageHoldsTheHelp) {
  Installed install("zantor-score-server");
  const std::string text = manPageText(install.usr("share/man/man8/zantor-score-server.8.gz"));
  auto help = runChild({install.usr("bin/zantor-score-server").string(), "--help"});
  for (const char* option : {"--port PORT", "--db DATABASE", "--secret-file FILE", "--max-connections-per-client N",
                             "--trusted-proxy ADDRESS", "--forwarded-header NAME", "--replay-game PROGRAM",
                             "--replay-seconds SECONDS", "--db-connections N"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
  for (const char* expected : {"ROUTES", "DATABASE", "PROOFS", "SECRET", "PROXIES", "LOG", "EXIT STATUS",
                               "/etc/zantor-score-server/secret", "/usr/games/zantor"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

// The unit's command line as systemd makes it: a word "$NAME" is the variable's value split at
// white space, none when `environment` (the Environment= settings of the unit's drop-ins) has
// no such variable.
std::vector<std::string> commandOf(const std::string& unit, const std::map<std::string, std::string>& environment) {
  std::smatch match;
  // Without a match the captured text is empty and so is the returned list; callers that index
  // into it must check that first.
  EXPECT_TRUE(std::regex_search(unit, match, std::regex("\nExecStart=([^\n]*)"))) << unit;
  std::vector<std::string> args;
  std::istringstream words(match[1].str());
  for (std::string word; words >> word;) {
    // Extraction with >> doesn't yield empty words, so the first character exists.
    if (word[0] != '$') {
      args.push_back(word);
      continue;
    }
    auto value = environment.find(word.substr(1));
    // An unset variable adds no argument at all, not an empty one. A set one can add several: "--a
    // b" becomes the two arguments "--a" and "b".
    if (value == environment.end()) continue;
    std::istringstream parts(value->second);
    for (std::string part; parts >> part;) args.push_back(part);
  }
  return args;
}

TEST(InstalledScoreServer, ItsUnitServesOnLoopbackWhereTheGameLooks) {
  // Two separate trees, as from two packages, so that paths the server's unit and the game's
  // defaults must agree on are compared across them.
  Installed server("zantor-score-server");
  Installed game("zantor");
  std::string unit = readFile(server.usr("lib/systemd/system/zantor-score-server.service"));
  std::vector<std::string> args = commandOf(unit, {});
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args[0], "/usr/bin/zantor-score-server");
  // The unit names the path on a real system; the program to run here is under this test's
  // DESTDIR.
  args[0] = server.dest().string() + args[0];

  // The game's default list host is this unit's port on the loopback address.
  auto defaults = nlohmann::json::parse(readFile(game.usr("share/zantor/config/defaults.json")));
  std::string listHost = defaults.value("score.listHost", "");
  std::string port;
  // Written as i + 1 < size so that a trailing --port can't read past the end.
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--port") port = args[i + 1];
  EXPECT_EQ(listHost, "127.0.0.1:" + port);
  EXPECT_NE(unit.find("\nDynamicUser=yes\n"), std::string::npos) << "a user of its own";

  // systemd gives the unit its state directory (%S) and the secret as a credential (%d).
  fs::create_directories(server.at("state/zantor-score-server"));
  fs::create_directories(server.at("credentials"));
  std::ofstream(server.at("credentials/secret")) << "k3Yq\n";
  // The game that replays proofs is the one the game's package installs.
  std::string replayGame;
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--replay-game") replayGame = args[i + 1];
  EXPECT_EQ(replayGame, "/usr/games/zantor");
  EXPECT_TRUE(fs::is_regular_file(game.dest().string() + replayGame)) << replayGame;
  // Turns the unit's command into one that runs here. `port` and `replayGame` are copies of the
  // unit's own words, so the comparisons still hold while the arguments are being rewritten.
  for (auto& arg : args) {
    arg = std::regex_replace(arg, std::regex("%S"), server.at("state").string());
    arg = std::regex_replace(arg, std::regex("%d"), server.at("credentials").string());
    if (&arg != &args[0] && arg == port) arg = "0";  // any free port: the real one may be taken here
    if (arg == replayGame) arg = game.dest().string() + replayGame;
  }
  zt::test::RunningChild running(args);
  ASSERT_TRUE(running.started());
  // The server's first line comes once it listens. Its port is matched as any number, since port 0
  // leaves the choice to the system.
  std::string line = running.readLine();
  EXPECT_TRUE(std::regex_match(line, std::regex(R"(listening on 127\.0\.0\.1:\d+)"))) << line << running.errText();
  EXPECT_EQ(running.stop(), 0) << running.errText();
  EXPECT_TRUE(fs::is_regular_file(server.at("state/zantor-score-server/scores.db")));

  fs::path analyze = requiredTool("systemd-analyze");
  // The unit as installed, its program at the path where this test installed it.
  fs::path check = server.at("check/zantor-score-server.service");
  fs::create_directories(check.parent_path());
  // verify also checks that the ExecStart program exists and is executable, which /usr/bin on the
  // testing machine can't promise.
  std::ofstream(check) << std::regex_replace(unit, std::regex("/usr/bin/zantor-score-server"),
                                             server.usr("bin/zantor-score-server").string());
  // verify looks for the unit's Documentation= man page.
  ChildSetup withPages;
  withPages.env = {{"MANPATH", server.usr("share/man").string()}};
  auto verified = runChild({analyze.string(), "verify", check.string()}, withPages);
  EXPECT_EQ(verified.exitCode, 0) << verified.err;
  EXPECT_EQ(verified.out + verified.err, "") << "systemd-analyze has remarks";
}

TEST(InstalledWebBuild, ItsDropInMakesTheScoreServerServeIt) {
  if (std::string(ZANTOR_WEB_SITE_DIR).empty())
    GTEST_SKIP() << "configure with -DZANTOR_WEB_SITE_DIR=build-web/site for the web build's package (make test does)";
  // The vector is spelled out because two string literals in bare braces could also be taken as
  // the iterator pair of a single std::string.
  Installed install(std::vector<std::string>{"zantor-score-server", "zantor-web"});
  const std::string site = install.usr("share/zantor-web").string();
  EXPECT_EQ(readFile(site + "/index.html"), readFile(std::string(ZANTOR_WEB_SITE_DIR) + "/index.html"));
  // The drop-in's Environment= line, as systemd reads it into the unit's command line.
  const std::string dropIn = readFile(install.usr("lib/systemd/system/zantor-score-server.service.d/web.conf"));
  // The match keeps iterators into the searched text, so `dropIn` has to be a named string that
  // outlives it.
  std::smatch setting;
  ASSERT_TRUE(std::regex_search(dropIn, setting, std::regex("\nEnvironment=\"([A-Z_]+)=([^\"]*)\"\n"))) << dropIn;
  EXPECT_EQ(setting[2].str(), "--web-root /usr/share/zantor-web --web-secret-file %d/web-secret");
  EXPECT_NE(dropIn.find("\nLoadCredential=web-secret:/etc/zantor-score-server/web-secret\n"), std::string::npos) << dropIn;
  // The variable's name comes from the drop-in and must be the one the unit's ExecStart uses. If
  // they differ, `commandOf` leaves the web arguments out and the /play/ requests below fail.
  std::vector<std::string> args = commandOf(readFile(install.usr("lib/systemd/system/zantor-score-server.service")),
                                            {{setting[1].str(), setting[2].str()}});
  fs::create_directories(install.at("state/zantor-score-server"));
  fs::create_directories(install.at("credentials"));
  std::ofstream(install.at("credentials/secret")) << "k3Yq\n";
  // Differs from the server's secret so that the last checks can tell which of the two reached the
  // page.
  std::ofstream(install.at("credentials/web-secret")) << "w3bQ\n";
  // By index, because the port is recognised by the word before it. The program and the web root
  // get the DESTDIR in front; %S and %d become this test's folders, so %d/web-secret ends as
  // credentials/web-secret.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string& arg = args[i];
    if (i == 0 || arg == "/usr/share/zantor-web") arg = install.dest().string() + arg;
    arg = std::regex_replace(arg, std::regex("%S"), install.at("state").string());
    arg = std::regex_replace(arg, std::regex("%d"), install.at("credentials").string());
    if (i > 0 && args[i - 1] == "--port") arg = "0";
  }
  zt::test::RunningChild running(args);
  ASSERT_TRUE(running.started());
  std::smatch listening;
  const std::string line = running.readLine();
  // Fatal, because the port captured here is converted to a number next, and `std::stoi` throws on
  // empty text.
  ASSERT_TRUE(std::regex_match(line, listening, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"))) << line << running.errText();
  httplib::Client client("127.0.0.1", std::stoi(listening[1].str()));
  auto page = client.Get("/play/");
  // A result without a response converts to false and must not be dereferenced, so each request is
  // asserted before its fields are read.
  ASSERT_TRUE(page) << httplib::to_string(page.error());
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, readFile(site + "/index.html"));
  auto worker = client.Get("/play/sw.js");
  ASSERT_TRUE(worker);
  // Browsers refuse to register a service worker that isn't served with a JavaScript type, and
  // no-cache makes them ask the server again before reusing a stored copy.
  EXPECT_EQ(worker->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(worker->get_header_value("Cache-Control"), "no-cache");
  // The page is given the web build's own secret to submit with, never the server's.
  auto config = client.Get("/play/site-config.json");
  ASSERT_TRUE(config);
  // The web secret is searched for with its quotes, as a whole JSON string; the server's is
  // searched for without them, so it would be noticed anywhere in the body.
  EXPECT_NE(config->body.find("\"w3bQ\""), std::string::npos) << config->body;
  EXPECT_EQ(config->body.find("k3Yq"), std::string::npos) << config->body;
  EXPECT_EQ(running.stop(), 0) << running.errText();
}

}  // namespace
