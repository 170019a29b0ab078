// A program killed at any moment while it saves the high-score table leaves a settings.json that
// parses and holds every save it had reported done. ZANTOR_KILL_RUNS sets the number of kills
// (30 by default; raise it for a longer hunt).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/FileText.h"
#include "support/TestEngine.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int killRuns() {
  const char* text = std::getenv("ZANTOR_KILL_RUNS");
  int runs = text ? std::atoi(text) : 0;
  return runs > 0 ? runs : 30;
}

/// A running child whose stdout comes back through a pipe.
struct Child {
  pid_t pid = -1;
  int out = -1;
  std::string pending;  // a line not yet complete

  explicit Child(const fs::path& dataDir) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string program = ZANTOR_SAVE_LOOP_BINARY;
    std::string dir = dataDir.string();
    char* argv[] = {program.data(), dir.data(), nullptr};
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    out = pipeFds[0];
    fcntl(out, F_SETFL, O_NONBLOCK);
  }
  ~Child() {
    if (out >= 0) close(out);
  }

  /// Reads what has arrived (waiting at most `waitMs` for something) and notes each "saved N".
  void read(int waitMs, int& lastSaved) {
    pollfd p{out, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out, buffer, sizeof buffer)) > 0) pending.append(buffer, static_cast<size_t>(n));
    size_t lf;
    while ((lf = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, lf);
      pending.erase(0, lf + 1);
      if (line.rfind("saved ", 0) == 0) lastSaved = std::max(lastSaved, std::atoi(line.c_str() + 6));
    }
  }

  /// Kills the child and reads the lines it wrote before it died.
  void kill(int& lastSaved) {
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    read(0, lastSaved);
  }
};

/// The scores of the high-score table in the settings file; fails the test when it does not parse.
std::set<int> storedScores(const fs::path& file) {
  const std::string text = zt::test::readFile(file);
  nlohmann::json settings = nlohmann::json::parse(text, nullptr, false);
  EXPECT_TRUE(settings.is_object()) << "settings.json does not parse: " << text.substr(0, 200);
  std::set<int> scores;
  if (!settings.is_object() || !settings.contains("highscoreTable")) return scores;
  nlohmann::json table = nlohmann::json::parse(settings["highscoreTable"].get<std::string>(), nullptr, false);
  EXPECT_FALSE(table.is_discarded()) << "the stored table does not parse";
  if (table.is_discarded()) return scores;
  for (auto& row : table["highscoreEntryList"]) scores.insert(row["score"].get<int>());
  return scores;
}

TEST(CrashSafety, AProgramKilledWhileSavingNeverLeavesABrokenFileNorLosesAReportedSave) {
  zt::test::TempDir data;
  const fs::path file = data.path() / "settings.json";
  std::mt19937 random(20240613);
  int lastSaved = 0;
  const int runs = killRuns();
  for (int run = 0; run < runs; ++run) {
    Child child(data.path());
    ASSERT_GT(child.pid, 0);
    // Most kills land among the saves; every fourth lands anywhere from the start on.
    if (run % 4 != 3) {
      const int before = lastSaved;
      const auto deadline = Clock::now() + std::chrono::seconds(20);
      while (lastSaved == before && Clock::now() < deadline) child.read(20, lastSaved);
      ASSERT_GT(lastSaved, before) << "run " << run << ": the child reported no save";
    }
    const auto until = Clock::now() + std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random));
    while (Clock::now() < until) child.read(1, lastSaved);
    child.kill(lastSaved);

    if (lastSaved == 0 && !fs::exists(file)) continue;
    std::set<int> scores = storedScores(file);
    for (int score = 1; score <= lastSaved; ++score)
      ASSERT_TRUE(scores.count(score)) << "run " << run << ": the reported save of " << score << " is lost";
  }
  EXPECT_GT(lastSaved, runs / 2);
}

}  // namespace
