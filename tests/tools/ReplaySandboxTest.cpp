// The replay sandbox against programs that misbehave on purpose: each limit ends the child and is
// told apart, and no socket but a local one can be opened inside.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "score-server/ReplaySandbox.h"
#include "support/FileText.h"
#include "support/TestEngine.h"

namespace {

using scoreserver::SandboxLimits;
using scoreserver::SandboxRun;
using ::testing::HasSubstr;

// Each run writes a script into the test's folder and hands that folder to the sandbox as well,
// which leaves the child's standard output there in stdout.txt.
class ReplaySandbox : public ::testing::Test {
 protected:
  /// Runs the script `text` (its first line a #! line) in the sandbox.
  SandboxRun run(const std::string& text, const SandboxLimits& limits) {
    const auto script = dir_.path() / ("child" + std::to_string(count_++));
    std::ofstream(script) << text;
    ::chmod(script.c_str(), 0755);
    // The environment is given whole, so the script sees this PATH and not the one of the test
    // program.
    return scoreserver::runSandboxed({script.string()}, dir_.path(), {"PATH=/usr/bin:/bin"}, limits);
  }
  std::string out() const { return zt::test::readFile(dir_.path() / "stdout.txt"); }

  zt::test::TempDir dir_;
  int count_ = 0;
};

TEST_F(ReplaySandbox, EachLimitEndsTheChildAndSaysWhich) {
  SandboxLimits limits;
  // The wall time is far above the one second of CPU time, so the spinning script meets the CPU
  // limit first and the two ends cannot be confused.
  limits.wallTime = std::chrono::milliseconds(10000);
  limits.cpuSeconds = 1;
  limits.memoryBytes = std::size_t{200} << 20;
  struct Case {
    const char* what;
    const char* script;
    SandboxRun::End end;
  };
  // The growing script asks for 600 MiB against a limit of 200. It would then sleep for 20
  // seconds, so if the memory were granted it would end by wall time and the case would fail.
  const Case cases[] = {
      {"exits by itself", "#!/bin/sh\necho fine\nexit 3\n", SandboxRun::End::Exited},
      {"spins", "#!/bin/sh\nwhile :; do :; done\n", SandboxRun::End::CpuTime},
      {"grows", "#!/usr/bin/python3\nimport time\nx = bytearray(600 << 20)\ntime.sleep(20)\n", SandboxRun::End::Memory},
  };
  for (const Case& c : cases) {
    const SandboxRun ran = run(c.script, limits);
    EXPECT_EQ(ran.end, c.end) << c.what;
  }
  EXPECT_EQ(run("#!/bin/sh\nexit 3\n", limits).exitCode, 3);

  // A sleeping script uses next to no CPU time or memory, which leaves the wall time as the one
  // limit that can end it.
  limits.wallTime = std::chrono::milliseconds(300);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run("#!/bin/sh\nsleep 30\n", limits).end, SandboxRun::End::WallTime);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the sleeper's group was not killed";
}

TEST_F(ReplaySandbox, NoSocketButALocalOneOpens) {
  // The script catches the error and goes on, so a refusal has to reach it as a failed call. Were
  // the child killed for trying, it would not end as Exited and the later families would go
  // untested.
  const SandboxRun ran = run(
      "#!/usr/bin/python3\n"
      "import socket\n"
      "for name, family in (('inet', socket.AF_INET), ('inet6', socket.AF_INET6), ('unix', socket.AF_UNIX)):\n"
      "    try:\n"
      "        socket.socket(family, socket.SOCK_STREAM).close()\n"
      "        print(name, 'opened')\n"
      "    except OSError:\n"
      "        print(name, 'refused')\n",
      SandboxLimits{});
  ASSERT_EQ(ran.end, SandboxRun::End::Exited);
  EXPECT_EQ(out(), "inet refused\ninet6 refused\nunix opened\n");
}

}  // namespace
