// scripts/install-deps.sh against a stand-in apt: the run set holds only what builds and runs the
// game, the test set adds the rest, and every apt-get waits for the lock another apt holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "support/ChildProcess.h"
#include "support/FileText.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

void writeProgram(const fs::path& file, const std::string& text) {
  std::ofstream(file) << text;
  ::chmod(file.c_str(), 0755);
}

/// What the script asked of apt-get, one call a line, with nothing installed to begin with; the
/// first update finds the lists locked when `listsLocked`.
std::vector<std::string> aptCalls(const std::string& set, bool listsLocked = false) {
  zt::test::TempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  writeProgram(bin / "dpkg-query", "#!/bin/sh\nexit 1\n");
  writeProgram(bin / "id", "#!/bin/sh\necho 0\n");
  writeProgram(bin / "sleep", "#!/bin/sh\nexit 0\n");
  const fs::path calls = dir.path() / "calls";
  writeProgram(
      bin / "apt-get",
      "#!/bin/sh\necho \"$*\" >> '" + calls.string() + "'\n" +
          (listsLocked ? "case \"$*\" in *update*) [ -e '" + (dir.path() / "once").string() + "' ] || { touch '" +
                             (dir.path() / "once").string() +
                             "'; echo 'E: Could not get lock /var/lib/apt/lists/lock' >&2; exit 100; } ;; esac\n"
                       : ""));
  std::vector<std::string> args = {"/bin/bash", ZANTOR_SOURCE_DIR "/scripts/install-deps.sh"};
  if (!set.empty()) args.push_back(set);
  zt::test::ChildResult r = zt::test::runChild(args, {dir.path(), {{"PATH", bin.string() + ":/usr/bin:/bin"}}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> out;
  std::istringstream in(zt::test::readFile(calls));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool installs(const std::vector<std::string>& calls, const std::string& package) {
  for (const std::string& call : calls)
    if (call.find(" install ") != std::string::npos && (call + " ").find(" " + package + " ") != std::string::npos)
      return true;
  return false;
}

TEST(InstallDeps, MakeRunGetsOnlyWhatBuildsAndRunsTheGame) {
  std::vector<std::string> run = aptCalls("run");
  ASSERT_EQ(run.size(), 2u);  // update, install
  for (const char* needed : {"libsdl2-dev", "libbox2d-dev", "fonts-dejavu-core", "cmake", "libsqlite3-dev"})
    EXPECT_TRUE(installs(run, needed)) << needed;
  for (const char* extra : {"clang", "xvfb", "appstream", "man-db", "libgtest-dev", "libbenchmark-dev"})
    EXPECT_FALSE(installs(run, extra)) << extra;
  std::vector<std::string> test = aptCalls("");
  for (const char* all : {"libsdl2-dev", "clang", "xvfb", "appstream", "man-db", "libgtest-dev", "libcpp-httplib-dev"})
    EXPECT_TRUE(installs(test, all)) << all;
}

TEST(InstallDeps, EveryAptCallWaitsForTheLock) {
  std::vector<std::string> calls = aptCalls("run", true);
  // The locked update is tried again.
  ASSERT_EQ(calls.size(), 3u);
  for (const std::string& call : calls) EXPECT_NE(call.find("-o DPkg::Lock::Timeout="), std::string::npos) << call;
}

}  // namespace
