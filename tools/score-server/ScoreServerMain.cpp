#include "score-server/ScoreServerMain.h"

#include "score-server/ScoreServer.h"
#include "score-server/SecretFile.h"

#include <CLI/CLI.hpp>

#include <pthread.h>
#include <sys/resource.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace scoreserver {

namespace {

constexpr const char* kProgram = "zantor-score-server";

int failStartup(int code, const std::string& problem) {
  std::cerr << kProgram << ": " << problem << std::endl;
  return code;
}

std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string hostPort(const std::string& address, int port) {
  const bool ipv6 = address.find(':') != std::string::npos;
  return (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

// Every connection is a descriptor; the usual soft limit of 1024 would cap the server below
// what a busy minute brings, while the hard limit is the system's actual bound.
void raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// The game installed beside this program (bin/zantor next to bin/zantor-score-server), which
// replays the recordings sent as proofs.
std::filesystem::path gameBesideThisProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path() / "zantor";
}

}  // namespace

int runScoreServer(int argc, char** argv) {
  CLI::App app{"Web score service for local play and tests.", kProgram};
  int port = 0;
  std::string dbPath;
  std::string secretPath;
  std::string bindAddress = "127.0.0.1";
  app.add_option("--port", port, "TCP port to listen on; 0 picks a free one")->required()->check(CLI::Range(0, 65535));
  app.add_option("--db", dbPath,
                 "SQLite file holding the scores (created when missing), or postgresql://USER@HOST:PORT/DB; "
                 "a PostgreSQL password comes from PGPASSWORD or a passfile, never from here")
      ->required();
  StoreOptions storeOptions;
  app.add_option("--db-connections", storeOptions.connections,
                 "PostgreSQL connections this server keeps at most (besides one that listens for changes)")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000));
  std::string replayGame = gameBesideThisProgram().string();
  app.add_option("--replay-game", replayGame,
                 "the game that replays recordings sent as proofs; empty: proofs are not taken (503)")
      ->capture_default_str();
  ReplayLimits replayLimits;
  int replaySeconds = static_cast<int>(replayLimits.sandbox.wallTime.count() / 1000);
  app.add_option("--replay-seconds", replaySeconds, "longest time (and CPU time) one replay may take")
      ->capture_default_str()
      ->check(CLI::Range(1, 3600));
  app.add_option("--secret-file", secretPath, "file whose first line is the check-value secret")->required();
  app.add_option("--bind", bindAddress, "address to listen on")->capture_default_str();
  ServerLimits limits;
  app.add_option("--max-connections-per-client", limits.maxConnectionsPerClient,
                 "connections one client address may hold at once; more are answered 429")
      ->capture_default_str()
      ->check(CLI::Range(1, 100000));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    return failStartup(2, oneLine(e.what()));
  }

  std::string problem;
  const auto secret = readSecretFile(secretPath, problem);
  if (!secret) return failStartup(2, problem);

  // Signals are taken by one waiting thread, so stopping runs as ordinary code rather than inside
  // a signal handler; the mask is set before any thread exists (the store's writers and listener too) so they all inherit it.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::optional<ScoreStore> store;
  try {
    store.emplace(dbPath, storeOptions);
  } catch (const StoreError& e) {
    return failStartup(1, oneLine(e.what()));
  }
  std::optional<ReplayLimits> replays;
  if (!replayGame.empty() && ::access(replayGame.c_str(), X_OK) == 0) {
    replayLimits.game = replayGame;
    replayLimits.sandbox.wallTime = std::chrono::seconds(replaySeconds);
    replayLimits.sandbox.cpuSeconds = replaySeconds;
    replays = replayLimits;
  }

  raiseOpenFileLimit();
  std::mutex logMutex;
  ScoreServer server(
      *store, *secret,
      [&logMutex](std::string_view line) {
        std::lock_guard lock(logMutex);
        std::cout << line << std::endl;
      },
      limits, replays);
  const int boundPort = server.bind(bindAddress, port);
  if (boundPort < 0) return failStartup(1, "cannot listen on " + hostPort(bindAddress, port));

  std::thread signalWaiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });

  std::cout << "listening on " << hostPort(bindAddress, boundPort) << std::endl;
  const bool served = server.run();
  // Wakes the waiter when serving ended by itself; after a signal it has already returned.
  pthread_kill(signalWaiter.native_handle(), SIGTERM);
  signalWaiter.join();
  if (!served) return failStartup(1, "serving on " + hostPort(bindAddress, boundPort) + " failed");
  return 0;
}

}  // namespace scoreserver
