#include "score-server/ScoreServerMain.h"

#include "score-server/LogWriter.h"
#include "score-server/ScoreServer.h"
#include "score-server/SecretFile.h"

#include <CLI/CLI.hpp>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

namespace scoreserver {

namespace {

constexpr const char* kProgram = "zantor-score-server";

// Each paragraph opens with its heading; the man page is made from this text and keeps them.
constexpr const char* kHelpFooter =
    "\nRoutes: GET /addscore.php?name=N&score=S&hash=H stores a score whose check value H is the MD5\n"
    "of the name, the score as sent and the secret; GET /raravovi-score/display.php[?limit=K] lists\n"
    "the best scores (100 at most), one name, a tab and the score a line.\n"
    "\n"
    "Secret: the first line of the secret file. A game's score.secretSuffix must equal it. The\n"
    "package makes one of 256 random bits at install; wrong check values are throttled per client\n"
    "address.\n"
    "\n"
    "Proxies: behind a reverse proxy every client arrives from the proxy's address. Name the proxy\n"
    "with --trusted-proxy and the client address it forwards counts instead, for the connection cap\n"
    "and the throttle; the header is ignored from every other peer.\n"
    "\n"
    "Log: one line per answered request on stdout, and refusals counted once a second. A log nobody\n"
    "reads loses lines (counted), never answers.\n"
    "\n"
    "Exit status: 0 after SIGINT, SIGTERM or SIGHUP; 1 when the database or the socket cannot be used;\n"
    "2 for a bad command line or secret file, with one line on stderr.\n";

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

}  // namespace

int runScoreServer(int argc, char** argv) {
  CLI::App app{"Web score service for local play and tests.", kProgram};
  // Option names and their values on one line each, defaults in the descriptions: the man page
  // is made from this text.
  app.get_formatter()->column_width(40);
  app.footer(kHelpFooter);
  int port = 0;
  std::string dbPath;
  std::string secretPath;
  std::string bindAddress = "127.0.0.1";
  app.add_option("--port", port, "TCP port to listen on; 0 picks a free one")
      ->required()
      ->option_text("PORT")
      ->check(CLI::Range(0, 65535));
  app.add_option("--db", dbPath, "SQLite file holding the scores (created when missing)")
      ->required()
      ->option_text("FILE");
  app.add_option("--secret-file", secretPath, "file whose first line is the check-value secret")
      ->required()
      ->option_text("FILE");
  app.add_option("--bind", bindAddress, "address to listen on (default 127.0.0.1)")->option_text("ADDRESS");
  ServerLimits limits;
  app.add_option("--max-connections-per-client", limits.maxConnectionsPerClient,
                 "connections one client address may hold at once (default 32); past that the one waiting "
                 "longest for its request gives way, and with none waiting the newcomer is answered 429")
      ->option_text("N")
      ->check(CLI::Range(1, 100000));
  std::vector<std::string> proxies;
  app.add_option("--trusted-proxy", proxies,
                 "a reverse proxy whose forwarded client address counts instead of its own; repeat for several")
      ->option_text("ADDRESS")
      ->allow_extra_args(false);
  std::string forwardedField = "X-Forwarded-For";
  app.add_option("--forwarded-header", forwardedField,
                 "the header the trusted proxies name the client in: X-Forwarded-For (the default) or Forwarded")
      ->option_text("NAME")
      ->check(CLI::IsMember({"X-Forwarded-For", "Forwarded"}));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    return failStartup(2, oneLine(e.what()));
  }

  for (auto& proxy : proxies) {
    const auto address = canonicalAddress(proxy);
    if (!address) return failStartup(2, "--trusted-proxy: \"" + proxy + "\" is not an IP address");
    limits.proxies.addresses.push_back(*address);
  }
  limits.proxies.field = forwardedField == "Forwarded" ? ForwardedField::Forwarded : ForwardedField::XForwardedFor;

  std::string problem;
  const auto secret = readSecretFile(secretPath, problem);
  if (!secret) return failStartup(2, problem);

  std::optional<ScoreStore> store;
  try {
    store.emplace(dbPath);
  } catch (const StoreError& e) {
    return failStartup(1, e.what());
  }

  raiseOpenFileLimit();
  // A log reader that has gone makes the log's writes fail, and its lines are dropped, rather
  // than ending the program.
  std::signal(SIGPIPE, SIG_IGN);
  std::optional<LogWriter> log;
  ScoreServer server(
      *store, *secret, [&log](std::string_view line) { log->write(line); }, limits);
  const int boundPort = server.bind(bindAddress, port);
  if (boundPort < 0) return failStartup(1, "cannot listen on " + hostPort(bindAddress, port));

  // Signals are taken by one waiting thread, so stopping runs as ordinary code rather than inside
  // a signal handler; the mask is set before any server thread exists so they all inherit it.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // The log's thread too leaves the stop signals to the waiter.
  log.emplace(STDOUT_FILENO);
  std::thread signalWaiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });

  log->write("listening on " + hostPort(bindAddress, boundPort));
  const bool served = server.run();
  // Wakes the waiter when serving ended by itself; after a signal it has already returned.
  pthread_kill(signalWaiter.native_handle(), SIGTERM);
  signalWaiter.join();
  if (!served) return failStartup(1, "serving on " + hostPort(bindAddress, boundPort) + " failed");
  return 0;
}

}  // namespace scoreserver
