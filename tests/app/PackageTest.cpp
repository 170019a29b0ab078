// The .deb packages as `make package` makes them: lintian finds no error, no warning and no missing
// hardening in them, the game's package brings its font, systemd-analyze rates the score server's
// unit OK or better, and the server's maintainer scripts make a long secret at install and leave
// a unit the administrator disabled disabled.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "support/ChildProcess.h"
#include "support/FileText.h"
#include "support/RequiredTool.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using zt::test::ChildSetup;
using zt::test::readFile;
using zt::test::requiredTool;
using zt::test::runChild;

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
    ASSERT_FALSE(game_.empty()) << "no zantor_*.deb in " << ZANTOR_TEST_PACKAGE_DIR;
    ASSERT_FALSE(server_.empty()) << "no zantor-score-server_*.deb in " << ZANTOR_TEST_PACKAGE_DIR;
  }
  /// `deb`'s files unpacked (dpkg-deb -x) under `into`.
  void unpack(const fs::path& deb, const fs::path& into) {
    auto run = runChild({requiredTool("dpkg-deb").string(), "-x", deb.string(), into.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }

  fs::path game_;
  fs::path server_;
  zt::test::TempDir dir_;
};

TEST_F(Packages, LintianFindsNoErrorsWarningsOrMissingHardening) {
  auto run = runChild({requiredTool("lintian").string(), "--fail-on", "error,warning", "--display-info",
                       "--tag-display-limit", "0", game_.string(), server_.string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  std::smatch tag;
  EXPECT_FALSE(std::regex_search(run.out, tag, std::regex("(^|\n)[EW]: [^\n]*"))) << tag.str();
  // Fortify, BIND_NOW and PIE are told as information only.
  EXPECT_FALSE(std::regex_search(run.out, tag, std::regex("[^\n]*hardening-[^\n]*"))) << tag.str();
}

TEST_F(Packages, TheGameDependsOnTheFontItDrawsIn) {
  auto run = runChild({requiredTool("dpkg-deb").string(), "--field", game_.string(), "Depends"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::regex_search(run.out, std::regex("(^|, )fonts-dejavu-core(,|\n|$)"))) << run.out;
}

TEST_F(Packages, SystemdAnalyzeRatesTheScoreServersUnitOkOrBetter) {
  unpack(server_, dir_.path() / "root");
  const fs::path unit = dir_.path() / "root/usr/lib/systemd/system/zantor-score-server.service";
  ASSERT_TRUE(fs::is_regular_file(unit));
  auto run = runChild({requiredTool("systemd-analyze").string(), "security", "--offline=yes",
                       "--root=" + (dir_.path() / "root").string(), unit.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::smatch level;
  ASSERT_TRUE(std::regex_search(run.out, level, std::regex("Overall exposure level for [^:]*: ([0-9.]+) ([A-Z]+)")))
      << run.out << run.err;
  EXPECT_TRUE(level[2] == "SAFE" || level[2] == "OK") << level.str() << "\n" << run.out;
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
}

}  // namespace
