// The .deb packages as `make package` makes them: lintian finds no error, no warning and no missing
// hardening in them, the game's package brings its font, systemd-analyze rates the score server's
// unit OK or better, the unit's sandbox lets the packaged server replay a proof with the packaged
// game, and the server's maintainer scripts make a long secret at install and leave a unit the
// administrator disabled disabled.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "support/ChildProcess.h"
#include "platform/net/Md5.h"
#include "support/FileText.h"
#include "support/IdleRunRecording.h"
#include "support/RawHttp.h"
#include "support/RequiredTool.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using zt::test::ChildSetup;
using zt::test::readFile;
using zt::test::requiredTool;
using zt::test::runChild;

/// The values of every `key=` line of a unit, in order.
std::vector<std::string> unitValues(const std::string& unit, const std::string& key) {
  std::vector<std::string> values;
  std::istringstream lines(unit);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + "=", 0) == 0) values.push_back(line.substr(key.size() + 1));
  return values;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

/// The system calls a SystemCallFilter= name stands for: a call, or a @group as systemd-analyze
/// lists it, its groups expanded.
std::set<std::string> systemCalls(const std::string& name) {
  if (name[0] != '@') return {name};
  auto listed = runChild({requiredTool("systemd-analyze").string(), "syscall-filter", name});
  EXPECT_EQ(listed.exitCode, 0) << name << ": " << listed.err;
  std::set<std::string> calls;
  std::istringstream lines(listed.out);
  std::string line;
  std::getline(lines, line);  // the group's own name
  for (; std::getline(lines, line);) {
    const auto call = words(line);
    if (call.empty() || call[0][0] == '#') continue;
    const auto more = systemCalls(call[0]);
    calls.insert(more.begin(), more.end());
  }
  return calls;
}

/// The calls a unit's SystemCallFilter= lines allow, as systemd reads them: the first list that
/// does not start with "~" is what is allowed, each "~" list takes its calls away.
std::set<std::string> allowedSystemCalls(const std::string& unit) {
  std::set<std::string> allowed;
  for (const std::string& value : unitValues(unit, "SystemCallFilter")) {
    const bool denied = value[0] == '~';
    for (const std::string& name : words(denied ? value.substr(1) : value)) {
      for (const std::string& call : systemCalls(name)) {
        if (denied)
          allowed.erase(call);
        else
          allowed.insert(call);
      }
    }
  }
  return allowed;
}

/// The package `name`_*.deb of the release build the tests have; empty when there is none.
fs::path package(const std::string& name) {
  const fs::path dir = ZANTOR_TEST_PACKAGE_DIR;
  if (dir.empty() || !fs::is_directory(dir)) return {};
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind(name + "_", 0) == 0 && entry.path().extension() == ".deb")
      return entry.path();
  return {};
}

class Packages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(ZANTOR_TEST_PACKAGE_DIR).empty())
      GTEST_SKIP() << "configure with -DZANTOR_PACKAGE_TESTS=ON for the packages (make test does)";
    game_ = package("zantor");
    server_ = package("zantor-score-server");
    web_ = package("zantor-web");
    ASSERT_FALSE(game_.empty()) << "no zantor_*.deb in " << ZANTOR_TEST_PACKAGE_DIR;
    ASSERT_FALSE(server_.empty()) << "no zantor-score-server_*.deb in " << ZANTOR_TEST_PACKAGE_DIR;
    // The web build is packaged wherever it was built (make test builds it).
    if (!std::string(ZANTOR_WEB_SITE_DIR).empty()) {
      ASSERT_FALSE(web_.empty()) << "no zantor-web_*.deb in " << ZANTOR_TEST_PACKAGE_DIR;
    }
  }
  /// `deb`'s files unpacked (dpkg-deb -x) under `into`.
  void unpack(const fs::path& deb, const fs::path& into) {
    auto run = runChild({requiredTool("dpkg-deb").string(), "-x", deb.string(), into.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }

  fs::path game_;
  fs::path server_;
  fs::path web_;
  zt::test::TempDir dir_;
};

TEST_F(Packages, LintianFindsNoErrorsWarningsOrMissingHardening) {
  std::vector<std::string> args{requiredTool("lintian").string(), "--fail-on", "error,warning", "--display-info",
                                 "--tag-display-limit", "0", game_.string(), server_.string()};
  if (!web_.empty()) args.push_back(web_.string());
  auto run = runChild(args);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  std::smatch tag;
  EXPECT_FALSE(std::regex_search(run.out, tag, std::regex("(^|\n)[EW]: [^\n]*"))) << tag.str();
  // Fortify, BIND_NOW and PIE are told as information only.
  EXPECT_FALSE(std::regex_search(run.out, tag, std::regex("[^\n]*hardening-[^\n]*"))) << tag.str();
}

TEST_F(Packages, TheWebBuildIsForEveryArchitectureAndTheServerRecommendsIt) {
  if (web_.empty()) GTEST_SKIP() << "no web build was packaged (configure with -DZANTOR_WEB_SITE_DIR)";
  auto field = [](const fs::path& deb, const char* name) {
    return runChild({requiredTool("dpkg-deb").string(), "--field", deb.string(), name}).out;
  };
  EXPECT_EQ(field(web_, "Architecture"), "all\n");
  EXPECT_EQ(field(server_, "Recommends"), "zantor-web\n");
  unpack(web_, dir_.path() / "web");
  EXPECT_TRUE(fs::is_regular_file(dir_.path() / "web/usr/share/zantor-web/sw.js"));
  EXPECT_TRUE(fs::is_regular_file(dir_.path() / "web/usr/lib/systemd/system/zantor-score-server.service.d/web.conf"));
}

TEST_F(Packages, TheGameDependsOnTheFontItDrawsIn) {
  auto run = runChild({requiredTool("dpkg-deb").string(), "--field", game_.string(), "Depends"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::regex_search(run.out, std::regex("(^|, )fonts-dejavu-core(,|\n|$)"))) << run.out;
}

/// systemd-analyze security's report on `unit` (a path, or a name looked up with its drop-ins)
/// in the system under `root`, and its rating ("SAFE", "OK", ...) in `level`.
std::string securityReport(const fs::path& root, const std::string& unit, std::string& level) {
  auto run = runChild(
      {requiredTool("systemd-analyze").string(), "security", "--offline=yes", "--root=" + root.string(), unit});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::smatch rated;
  if (std::regex_search(run.out, rated, std::regex("Overall exposure level for [^:]*: [0-9.]+ ([A-Z]+)")))
    level = rated[1];
  return run.out + run.err;
}

TEST_F(Packages, SystemdAnalyzeRatesTheScoreServersUnitOkOrBetter) {
  unpack(server_, dir_.path() / "root");
  const fs::path unit = dir_.path() / "root/usr/lib/systemd/system/zantor-score-server.service";
  ASSERT_TRUE(fs::is_regular_file(unit));
  std::string level;
  const std::string report = securityReport(dir_.path() / "root", unit.string(), level);
  EXPECT_TRUE(level == "SAFE" || level == "OK") << report;
}

TEST_F(Packages, TheDocumentedPostgresDropInKeepsTheUnitOkOrBetter) {
  const fs::path root = dir_.path() / "root";
  unpack(server_, root);
  const std::string docs = readFile(fs::path(ZANTOR_SOURCE_DIR) / "docs/scores.md");
  std::smatch block;
  ASSERT_TRUE(std::regex_search(docs, block, std::regex("service\\.d/override\\.conf`\\):\n\n```\n([^`]*)```")))
      << "docs/scores.md shows no drop-in";
  const std::string dropIn = block[1];
  const fs::path dir = root / "etc/systemd/system/zantor-score-server.service.d";
  fs::create_directories(dir);
  std::ofstream(dir / "override.conf") << dropIn;
  std::string level;
  const std::string report = securityReport(root, "zantor-score-server.service", level);
  EXPECT_TRUE(level == "SAFE" || level == "OK") << report;
  EXPECT_NE(report.find("non-localhost"), std::string::npos) << "the drop-in was not read:\n" << report;
  // Its command line is the unit's but for the database, so the two do not drift apart.
  const std::string unit = readFile(root / "usr/lib/systemd/system/zantor-score-server.service");
  auto commandLine = [](const std::string& text) {
    std::vector<std::string> line;
    for (const std::string& value : unitValues(text, "ExecStart"))
      if (!value.empty()) line = words(value);
    for (size_t i = 0; i + 1 < line.size(); ++i)
      if (line[i] == "--db") line[i + 1] = "DATABASE";
    return line;
  };
  EXPECT_EQ(commandLine(dropIn), commandLine(unit));
  EXPECT_NE(dropIn.find("--db postgresql://"), std::string::npos) << dropIn;
  EXPECT_NE(dropIn.find("\nEnvironment=PGPASSFILE=%d/pgpass\n"), std::string::npos) << dropIn;
}

TEST_F(Packages, TheUnitsSandboxLetsThePackagedServerReplayAProof) {
  // The packaged server and game, run as the unit's settings say, under strace: every system call
  // they make, the replay child's too, must pass the unit's filters, which would kill them
  // (SIGSYS) or refuse them otherwise. systemd itself is not needed for that.
  const fs::path root = dir_.path() / "root";
  unpack(server_, root);
  unpack(game_, root);
  const std::string unit = readFile(root / "usr/lib/systemd/system/zantor-score-server.service");
  const std::set<std::string> allowed = allowedSystemCalls(unit);
  ASSERT_GT(allowed.size(), 100u);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(unit, match, std::regex("\nExecStart=[^\n]* --replay-game (/[^ \n]+)")))
      << "the unit does not name the game that replays proofs";
  const fs::path game = root / match[1].str().substr(1);
  ASSERT_TRUE(fs::is_regular_file(game)) << match[1] << " is not where the game's package puts it";

  // A user of its own, as DynamicUser gives the unit: nobody, when the test runs as root.
  ::chmod(dir_.path().c_str(), 0755);
  const fs::path state = dir_.path() / "state";
  fs::create_directories(state);
  ::chmod(state.c_str(), 0777);
  std::ofstream(state / "secret") << "k3y9\n";
  ::chmod((state / "secret").c_str(), 0644);
  const fs::path trace = dir_.path() / "trace.txt";
  std::vector<std::string> args = {requiredTool("strace").string(), "-f", "-qq", "-o", trace.string()};
  if (::geteuid() == 0) args.insert(args.end(), {"-u", "nobody"});
  args.insert(args.end(), {(root / "usr/bin/zantor-score-server").string(), "--port", "0", "--db",
                           (state / "scores.db").string(), "--secret-file", (state / "secret").string(),
                           "--replay-game", game.string(), "--replay-seconds", "240"});
  ChildSetup setup;
  setup.env = {{"ZANTOR_ASSETS", std::nullopt}, {"TMPDIR", state.string()}};
  zt::test::RunningChild server(args, setup);
  ASSERT_TRUE(server.started());
  const std::string listening = server.readLine();
  ASSERT_TRUE(std::regex_match(listening, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")))
      << listening << server.errText();
  const int port = std::stoi(match[1]);

  const std::string name = zt::test::kIdleRunName;
  const std::string body = nlohmann::json{{"name", name},
                                          {"score", "0"},
                                          {"hash", zt::md5Hex(name + "0" + "k3y9")},
                                          {"recording", zt::test::idleRunRecording()}}
                               .dump();
  int fd = rawhttp::connectFrom(port, "127.0.0.1", std::chrono::seconds(300));
  ASSERT_TRUE(rawhttp::sendAll(
      fd, "POST /proofs HTTP/1.1\r\nHost: s\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
  const std::string answer = rawhttp::readAnswer(fd);
  ::close(fd);
  EXPECT_EQ(rawhttp::statusOf(answer), 200) << answer << server.errText();

  // The server is the first process strace started; stopped, strace ends with it.
  std::smatch first;
  const std::string traced = readFile(trace);
  ASSERT_TRUE(std::regex_search(traced, first, std::regex("^([0-9]+) "))) << traced.substr(0, 200);
  ::kill(std::stoi(first[1]), SIGTERM);
  EXPECT_EQ(server.stop(0), 0) << server.errText();

  const std::string text = readFile(trace);
  std::set<std::string> refused;
  std::set<std::string> families;
  std::vector<std::string> writableCode;
  const std::regex call(R"(^[0-9]+ +(?:<\.\.\. )?([a-z0-9_]+)[( ])");
  const std::regex socketCall(R"(^[0-9]+ +socket\((AF_[A-Z0-9]+))");
  const std::regex writeExec(R"(^[0-9]+ +(?:mmap|mprotect)\([^\n]*PROT_WRITE\|PROT_EXEC[^\n]*)");
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch found;
    if (std::regex_search(line, found, call) && !allowed.count(found[1])) refused.insert(found[1]);
    if (std::regex_search(line, found, socketCall)) families.insert(found[1]);
    if (std::regex_search(line, found, writeExec)) writableCode.push_back(found.str());
  }
  EXPECT_TRUE(refused.empty()) << "calls the unit's SystemCallFilter kills for: " << testing::PrintToString(refused);
  // RestrictAddressFamilies refuses other sockets (with EAFNOSUPPORT, so it is only a fault here
  // where the families are needed, which the proof's answer above shows they are not).
  const auto familiesAllowed = words(unitValues(unit, "RestrictAddressFamilies").at(0));
  for (const std::string& family : families)
    EXPECT_NE(std::find(familiesAllowed.begin(), familiesAllowed.end(), family), familiesAllowed.end()) << family;
  // MemoryDenyWriteExecute refuses memory both writable and executable.
  EXPECT_NE(unit.find("\nMemoryDenyWriteExecute=yes\n"), std::string::npos);
  EXPECT_TRUE(writableCode.empty()) << writableCode.front();
  // The replay ran: the game's own calls are in the trace.
  EXPECT_NE(text.find("execve(\"" + game.string() + "\""), std::string::npos);
}

TEST_F(Packages, InstallingMakesALongSecretAndKeepsADisabledUnitDisabled) {
  const fs::path scripts = dir_.path() / "control";
  auto extracted = runChild({requiredTool("dpkg-deb").string(), "-e", server_.string(), scripts.string()});
  ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
  // Stand-ins for debhelper's tools record what they are asked; "enabled" in the state folder is
  // what deb-systemd-helper was-enabled answers.
  const fs::path stubs = dir_.path() / "stubs";
  const fs::path calls = dir_.path() / "calls.log";
  fs::create_directories(stubs);
  for (const char* tool : {"deb-systemd-helper", "deb-systemd-invoke", "systemctl"}) {
    std::ofstream(stubs / tool) << "#!/bin/sh\necho \"" << tool << " $*\" >>\"" << calls.string() << "\"\n"
                                << "if [ \"$2\" = was-enabled ]; then [ -e \"" << (dir_.path() / "enabled").string()
                                << "\" ]; exit; fi\nexit 0\n";
    fs::permissions(stubs / tool, fs::perms::owner_all);
  }
  // Everything the scripts touch lies under DPKG_ROOT, as with dpkg --root.
  const fs::path root = dir_.path() / "root";
  fs::create_directories(root);
  ChildSetup setup;
  setup.env = {{"DPKG_ROOT", root.string()}, {"PATH", stubs.string() + ":" + std::getenv("PATH")}};
  auto maintainerScript = [&](const std::string& script, std::vector<std::string> args) {
    fs::remove(calls);
    args.insert(args.begin(), (scripts / script).string());
    auto run = runChild(args, setup);
    EXPECT_EQ(run.exitCode, 0) << script << ": " << run.out << run.err;
    return run.out + readFile(calls);
  };
  const fs::path secret = root / "etc/zantor-score-server/secret";

  // A first install makes the secret, readable by root alone, and enables the unit.
  std::ofstream(dir_.path() / "enabled");
  const std::string installed = maintainerScript("postinst", {"configure", ""});
  const std::string made = readFile(secret);
  EXPECT_TRUE(std::regex_match(made, std::regex("[0-9a-f]{64}\n"))) << "not 256 random bits: " << made;
  EXPECT_EQ(fs::status(secret).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(secret.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_NE(installed.find("deb-systemd-helper enable zantor-score-server.service"), std::string::npos) << installed;
  EXPECT_EQ(installed.find(made.substr(0, 64)), std::string::npos) << "the secret is shown";
  EXPECT_EQ(installed.find("systemctl enable"), std::string::npos) << installed;

  // The administrator disables the unit; an upgrade keeps it so, and keeps the secret.
  fs::remove(dir_.path() / "enabled");
  const std::string upgraded = maintainerScript("postinst", {"configure", "0.1.0"});
  EXPECT_EQ(upgraded.find(" enable "), std::string::npos) << upgraded;
  EXPECT_NE(upgraded.find("deb-systemd-helper update-state zantor-score-server.service"), std::string::npos)
      << upgraded;
  EXPECT_EQ(readFile(secret), made);

  // A short secret from an earlier install is kept, and the administrator told.
  std::ofstream(secret) << "k3y9\n";
  const std::string warned = maintainerScript("postinst", {"configure", "0.1.0"});
  EXPECT_NE(warned.find("short enough to guess"), std::string::npos) << warned;
  EXPECT_EQ(readFile(secret), "k3y9\n");

  // Removing keeps the secret; purging takes it.
  maintainerScript("prerm", {"remove"});
  maintainerScript("postrm", {"remove"});
  EXPECT_TRUE(fs::exists(secret));
  maintainerScript("postrm", {"purge"});
  EXPECT_FALSE(fs::exists(secret.parent_path()));

  if (web_.empty()) return;
  // The web build makes a secret of its own for the page to submit with, and keeps it until its
  // own purge, through a purge of the server's.
  const fs::path webScripts = dir_.path() / "web-control";
  extracted = runChild({requiredTool("dpkg-deb").string(), "-e", web_.string(), webScripts.string()});
  ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
  auto webScript = [&](const std::string& script, std::vector<std::string> args) {
    args.insert(args.begin(), (webScripts / script).string());
    auto run = runChild(args, setup);
    EXPECT_EQ(run.exitCode, 0) << script << ": " << run.out << run.err;
    return run.out;
  };
  const fs::path webSecret = root / "etc/zantor-score-server/web-secret";
  maintainerScript("postinst", {"configure", ""});
  const std::string shown = webScript("postinst", {"configure", ""});
  const std::string webMade = readFile(webSecret);
  EXPECT_TRUE(std::regex_match(webMade, std::regex("[0-9a-f]{64}\n"))) << "not 256 random bits: " << webMade;
  EXPECT_NE(webMade, readFile(secret));
  EXPECT_EQ(fs::status(webSecret).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(shown.find(webMade.substr(0, 64)), std::string::npos) << "the secret is shown";
  webScript("postinst", {"configure", "0.1.0"});
  EXPECT_EQ(readFile(webSecret), webMade);
  maintainerScript("postrm", {"purge"});
  EXPECT_FALSE(fs::exists(secret));
  EXPECT_EQ(readFile(webSecret), webMade);
  webScript("postrm", {"remove"});
  EXPECT_TRUE(fs::exists(webSecret));
  webScript("postrm", {"purge"});
  EXPECT_FALSE(fs::exists(webSecret.parent_path()));
}

}  // namespace
