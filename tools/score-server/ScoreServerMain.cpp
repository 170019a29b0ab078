/*
 * Turns a command line into a running score server and returns the process's exit status. Options,
 * addresses and secret files are checked first, so a bad one ends the start before the database is
 * opened. Then the stop signals are blocked, the log writers start, the store opens and the server
 * binds its socket. The calling thread serves while a second one waits for a signal and calls
 * stop. Locals are destroyed in reverse order, so the server goes before the store it refers to,
 * and the store before the logs.
 */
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
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace scoreserver {

namespace {

constexpr const char* kProgram = "zantor-score-server";

// Each paragraph opens with its heading; the man page is made from this text and keeps them.
constexpr const char* kHelpFooter =
    "\nRoutes: GET /addscore.php?name=N&score=S&hash=H stores a score whose check value H is the MD5\n"
    "of the name, the score as sent and the secret; GET /raravovi-score/display.php[?limit=K] lists\n"
    "the best scores (100 at most), one name, a tab and the score a line; GET / is the same list as\n"
    "a page for people, with a search by name (GET /?name=PART); POST /proofs takes a run's\n"
    "recording with its score, replays it and stores the score marked proven when the replay ends\n"
    "with it.\n"
    "\n"
    "Database: an SQLite file, or postgresql://USER@HOST:PORT/DB, which several servers may share;\n"
    "a score stored through one is in every server's list within a second. The password comes from\n"
    "PGPASSWORD or a passfile (PGPASSFILE, ~/.pgpass), never from the command line.\n"
    "\n"
    "Proofs: each recording is replayed headless by the game (--replay-game) in a child process with\n"
    "CPU, memory, file and time limits, no network and never as root, one at a time and one per\n"
    "client address; a recording that is malformed, too long, too slow or does not end with the\n"
    "score and name sent is refused with the reason.\n"
    "\n"
    "Secret: the first line of the secret file. A game's score.secretSuffix must equal it. The\n"
    "package makes one of 256 random bits at install; wrong check values are throttled per client\n"
    "address, on /addscore.php and /proofs alike.\n"
    "\n"
    "Proxies: behind a reverse proxy every client arrives from the proxy's address. Name the proxy\n"
    "with --trusted-proxy and the client address it forwards counts instead, for the connection cap,\n"
    "the throttle and the proofs; the header is ignored from every other peer.\n"
    "\n"
    "Web build: with --web-root the web build in DIR is served under /play/ (index.html for a folder;\n"
    "/play answers with a redirect there), never a listing nor anything a path or link leads to\n"
    "outside DIR, precompressed .br or .gz when the client takes it, names with a version cached for\n"
    "a year and the rest revalidated; the score list page at / then leads to it. The build reads\n"
    "/play/site-config.json at its start, which turns its online scores on at its own origin and,\n"
    "with --web-secret-file, gives it that file's secret to submit with (public, so its own). A game\n"
    "served elsewhere reads the scores only from an origin named with --allow-origin.\n"
    "\n"
    "Log: one line per answered request on stdout, and refusals counted once a second; problems with\n"
    "the database or the replays on stderr, the same problem at most once a second. A log nobody\n"
    "reads loses lines (counted), never answers.\n"
    "\n"
    "Exit status: 0 after SIGINT, SIGTERM or SIGHUP; 1 when the database or the socket cannot be used;\n"
    "2 for a bad command line or secret file, with one line on stderr.\n";

// Returns the code it was given, so a caller can report and leave in one statement.
int failStartup(int code, const std::string& problem) {
  std::cerr << kProgram << ": " << problem << std::endl;
  return code;
}

// Keeps a message from a library to the single stderr line the help promises. Line breaks become
// spaces first, so that a closing one is then trimmed with the trailing spaces: "a\nb\n" gives "a
// b".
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
  // Failure here or in setrlimit is not reported: the server then runs with the soft limit it was
  // started with. Raising the soft limit as far as the hard one needs no privilege.
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// The game that replays the recordings sent as proofs: the one beside this program (both in the
// build folder), else the installed one (/usr/games/zantor for /usr/bin/zantor-score-server).
std::filesystem::path installedGame() {
  std::error_code error;
  // The link names the running binary itself, whatever argv[0] or the working directory say. If it
  // cannot be read, the empty path becomes the default of --replay-game and proofs stay off unless
  // a game is named.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path beside = self.parent_path() / "zantor";
  if (::access(beside.c_str(), X_OK) == 0) return beside;
  // Not checked for existence; runScoreServer tests whether the chosen game can be run before
  // using it. lexically_normal resolves ".." in the text alone, without looking at the disk.
  return (self.parent_path() / ZANTOR_GAMES_FROM_BINDIR / "zantor").lexically_normal();
}

}  // namespace

// Returns 0 after help or an orderly stop, 2 for a bad option, address or secret file, and 1 when
// the database or socket fails. The variables bound to options hold their defaults before parsing
// and keep them when the option is absent.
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
  app.add_option("--db", dbPath,
                 "SQLite file holding the scores (created when missing), or postgresql://USER@HOST:PORT/DB; "
                 "a PostgreSQL password comes from PGPASSWORD or a passfile, never from here")
      ->required()
      ->option_text("DATABASE");
  StoreOptions storeOptions;
  app.add_option("--db-connections", storeOptions.connections,
                 "PostgreSQL connections this server keeps at most, besides one that listens for changes "
                 "(default " +
                     std::to_string(storeOptions.connections) + ")")
      ->option_text("N")
      ->check(CLI::Range(1, 1000));
  std::string replayGame = installedGame().string();
  app.add_option("--replay-game", replayGame,
                 "the game that replays recordings sent as proofs (default: zantor beside this program, "
                 "else " ZANTOR_GAMES_FROM_BINDIR "/zantor from its folder); empty: proofs are not taken (503)")
      ->option_text("PROGRAM");
  ReplayLimits replayLimits;
  // Whole seconds, rounded down. The value is written back into the limits below even when the
  // option is absent, so a default with a fraction of a second would be shortened.
  int replaySeconds = static_cast<int>(replayLimits.sandbox.wallTime.count() / 1000);
  app.add_option("--replay-seconds", replaySeconds,
                 "longest time, and CPU time, one replay may take (default " + std::to_string(replaySeconds) + ")")
      ->option_text("SECONDS")
      ->check(CLI::Range(1, 3600));
  app.add_option("--secret-file", secretPath, "file whose first line is the check-value secret")
      ->required()
      ->option_text("FILE");
  app.add_option("--bind", bindAddress, "address to listen on (default 127.0.0.1)")->option_text("ADDRESS");
  ServerLimits limits;
  // Unlike --db-connections, the default in this description is typed by hand, so it must be kept
  // in step with ServerLimits.
  app.add_option("--max-connections-per-client", limits.maxConnectionsPerClient,
                 "connections one client address may hold at once (default 32); past that the one waiting "
                 "longest for its request gives way, and with none waiting the newcomer is answered 429")
      ->option_text("N")
      ->check(CLI::Range(1, 100000));
  std::vector<std::string> proxies;
  // A vector option would otherwise take all the plain values that follow it; with extra arguments
  // off, each use of the flag takes one. The same holds for --allow-origin.
  app.add_option("--trusted-proxy", proxies,
                 "a reverse proxy whose forwarded client address counts instead of its own; repeat for several")
      ->option_text("ADDRESS")
      ->allow_extra_args(false);
  std::string forwardedField = "X-Forwarded-For";
  app.add_option("--forwarded-header", forwardedField,
                 "the header the trusted proxies name the client in: X-Forwarded-For (the default) or Forwarded")
      ->option_text("NAME")
      ->check(CLI::IsMember({"X-Forwarded-For", "Forwarded"}));
  std::string webRoot;
  app.add_option("--web-root", webRoot, "folder of the web build, served under /play/")
      ->option_text("DIR");
  std::string webSecretPath;
  app.add_option("--web-secret-file", webSecretPath,
                 "with --web-root: file whose first line is the check-value secret the web build is given, so "
                 "it can submit; every visitor can read it, so it must not be the --secret-file one")
      ->option_text("FILE");
  std::vector<std::string> origins;
  app.add_option("--allow-origin", origins,
                 "origin of a game served elsewhere whose pages may read the scores (https://host[:port]); "
                 "repeat for several")
      ->option_text("ORIGIN")
      ->allow_extra_args(false);
  // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help would end
  // as an error with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    return failStartup(2, oneLine(e.what()));
  }

  // Host names are refused: only text that canonicalAddress can read as an IP address passes, and
  // its canonical form is what is kept.
  for (auto& proxy : proxies) {
    const auto address = canonicalAddress(proxy);
    if (!address) return failStartup(2, "--trusted-proxy: \"" + proxy + "\" is not an IP address");
    limits.proxies.addresses.push_back(*address);
  }
  // IsMember has already limited the value to two spellings, so whatever is not "Forwarded" is
  // X-Forwarded-For.
  limits.proxies.field = forwardedField == "Forwarded" ? ForwardedField::Forwarded : ForwardedField::XForwardedFor;

  // Shared by the checks below: the one that fails fills it in, and its text becomes the startup
  // error.
  std::string problem;
  const auto secret = readSecretFile(secretPath, problem);
  if (!secret) return failStartup(2, problem);
  AllowedOrigins allowed;
  for (const auto& origin : origins)
    if (!allowed.add(origin, problem)) return failStartup(2, problem);
  std::shared_ptr<const StaticFiles> files;
  // Without --web-root the pointer stays null, and ScoreServer then serves nothing under /play and
  // leaves the PLAY link off the page.
  if (!webRoot.empty() && !(files = StaticFiles::open(webRoot, problem))) return failStartup(2, problem);
  std::string webSecret;
  if (!webSecretPath.empty()) {
    if (webRoot.empty()) return failStartup(2, "--web-secret-file is only for a web build served with --web-root");
    const auto read = readSecretFile(webSecretPath, problem);
    if (!read) return failStartup(2, problem);
    // Handing the other games' secret to every visitor would let anyone submit as they do.
    if (*read == *secret) return failStartup(2, "--web-secret-file holds the --secret-file secret; the web build's must be its own");
    webSecret = *read;
  }

  // Signals are taken by one waiting thread, so stopping runs as ordinary code rather than inside
  // a signal handler; the mask is set before any thread exists (the logs', the store's writers
  // and listener, the replays') so they all inherit it.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  // A blocked signal stays pending, so one that arrives while the database is still opening is not
  // lost: sigwait takes it once the waiter runs.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A log reader that has gone makes the log's writes fail, and its lines are dropped, rather
  // than ending the program.
  std::signal(SIGPIPE, SIG_IGN);
  // Both logs are written off the serving path and outlive the store, whose last commits may
  // still have problems to tell.
  LogWriter log(STDOUT_FILENO);
  LogWriter problems(STDERR_FILENO);

  // Optional, so that construction can sit inside the try while the store itself lives until the
  // function ends. StoreUnavailable is a StoreError too, so a database that cannot be reached at
  // startup ends the program instead of being retried here.
  std::optional<ScoreStore> store;
  try {
    store.emplace(dbPath, storeOptions);
  } catch (const StoreError& e) {
    return failStartup(1, oneLine(e.what()));
  }
  // Left empty, it makes ScoreServer answer 503 on /proofs. A game that cannot be run is therefore
  // only a line in the problem log, and scores are still taken and listed; an empty --replay-game
  // turns proofs off without that line.
  std::optional<ReplayLimits> replays;
  if (!replayGame.empty()) {
    if (::access(replayGame.c_str(), X_OK) == 0) {
      replayLimits.game = replayGame;
      replayLimits.sandbox.wallTime = std::chrono::seconds(replaySeconds);
      // One option sets both limits, so a replay that sleeps is ended by the wall time and one
      // that computes by whichever runs out first.
      replayLimits.sandbox.cpuSeconds = replaySeconds;
      replays = replayLimits;
    } else {
      problems.write(std::string(kProgram) + ": proofs are not taken (503): " + replayGame +
                     " cannot be run; install the game or name it with --replay-game");
    }
  }

  raiseOpenFileLimit();
  // The server holds references to the store and, through the callback, to the log, so both must
  // be declared above it.
  ScoreServer server(
      *store, *secret, [&log](std::string_view line) { log.write(line); }, limits, replays);
  // This and the next two calls replace members that the answering threads read without a lock, so
  // they have to come before run().
  server.logProblemsTo([&problems](std::string_view line) { problems.write(line); });
  server.serveFiles(std::move(files), std::move(webSecret));
  server.allowOrigins(std::move(allowed));
  // Checked before the waiter thread exists: returning while a std::thread is still joinable would
  // terminate the program.
  const int boundPort = server.bind(bindAddress, port);
  if (boundPort < 0) return failStartup(1, "cannot listen on " + hostPort(bindAddress, port));

  // sigwait takes the pending signal, so its default action never ends the process. stop() also
  // holds when it comes before run(), which then returns at once, so the two threads need no
  // further ordering.
  std::thread signalWaiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });

  // Names the bound port rather than the requested one; with --port 0 this line is where the
  // operator learns which port was picked.
  log.write("listening on " + hostPort(bindAddress, boundPort));
  const bool served = server.run();
  // Wakes the waiter when serving ended by itself; after a signal it has already returned.
  pthread_kill(signalWaiter.native_handle(), SIGTERM);
  // The join must follow the wake-up, or a server that failed by itself would wait here for a
  // signal. It also keeps the server alive until the waiter can no longer call stop() on it.
  signalWaiter.join();
  // A stop by signal makes run() return true and ends in status 0; false means that serving could
  // not go on.
  if (!served) return failStartup(1, "serving on " + hostPort(bindAddress, boundPort) + " failed");
  return 0;
}

}  // namespace scoreserver
