/*
 * Runs the real program as a child process and turns what it leaves behind into a `Result`. The
 * public run methods of `Runner` all lead to `start`, which lays out a new directory, writes the
 * inputs, builds the arguments, blocks until the program ends and then reads its output files.
 * `readTrace` splits the trace into frame and log records, which the `Result` lookups search.
 * `Background` uses the same spawning code but leaves the program running until `wait` or the
 * destructor reaps it.
 */
#include "app/GameRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>

#include <gtest/gtest.h>

#include "support/FileText.h"

extern char** environ;

namespace game_run {

namespace fs = std::filesystem;

namespace {

/// Starts `args` with stdout and stderr sent to files (and stdin read from one, when named), with
/// `environment` ("NAME=value") over the inherited variables; returns its process id, or 0 when it
/// did not start.
pid_t spawnProgram(const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
                   const fs::path& in = {}, const std::vector<std::string>& environment = {}) {
  // These actions are carried out in the child, so the test's own stdin, stdout and stderr stay as
  // they are.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  // posix_spawn takes writable `char*`, so the strings are copied; the copies must outlive the
  // call.
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  std::vector<char*> envp;
  // The program reads the first of a name, so a variable given here replaces the inherited one.
  auto overridden = [&](const char* entry) {
    for (auto& v : variables)
      if (std::string_view(entry).substr(0, v.find('=') + 1) == std::string_view(v).substr(0, v.find('=') + 1))
        return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!overridden(*e)) envp.push_back(*e);
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  // `argv[0]` is used as a path, with no search through PATH.
  int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number rather than setting errno, and after a failure `pid` has
  // no defined value.
  return started == 0 ? pid : 0;
}

// A program ended by a signal has no exit code and gives -1.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

/// Runs `args` as spawnProgram starts it; returns the exit code, or -1 when it did not start or
/// end normally.
int spawnAndWait(const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
                 const fs::path& in = {}, const std::vector<std::string>& environment = {}) {
  pid_t pid = spawnProgram(args, out, err, in, environment);
  int status = 0;
  // The test for 0 comes first because waitpid(0) would wait for any child in the process group.
  if (!pid || waitpid(pid, &status, 0) != pid) return -1;
  return exitCodeOf(status);
}

}  // namespace

Background::Background(const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
                       const std::vector<std::string>& environment)
    : pid_(spawnProgram(args, out, err, {}, environment)) {}

Background::~Background() {
  // With no time allowed, `wait` checks once, then kills and reaps a program still running, so no
  // zombie is left.
  if (pid_) wait(0);
}

int Background::wait(double seconds) {
  // Once the program is reaped, later calls give -1, so a caller must keep the first result.
  if (!pid_) return -1;
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  // WNOHANG makes waitpid return 0 while the program runs. Asking before looking at the deadline
  // means a program that has already ended gives its real code even for `wait(0)`.
  while (waitpid(pid_, &status, WNOHANG) != pid_) {
    if (std::chrono::steady_clock::now() >= end) {
      kill(pid_, SIGKILL);
      // SIGKILL cannot be caught, so this blocking wait ends soon; it is needed to reap the child.
      waitpid(pid_, &status, 0);
      pid_ = 0;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The system may reuse a reaped id, so it is cleared lest the destructor kill another process.
  pid_ = 0;
  return exitCodeOf(status);
}

const nlohmann::json& Result::frame(int64_t n) const {
  // Static, because the function returns a reference that must outlive the call.
  static const nlohmann::json none;
  // Records come one per frame from frame 0, so the index is the frame number.
  if (n >= 0 && static_cast<size_t>(n) < frames.size() && frames[static_cast<size_t>(n)]["frame"] == n)
    return frames[static_cast<size_t>(n)];
  // Reached when the index and the frame number do not agree, for example when records are
  // missing.
  for (auto& f : frames)
    if (f["frame"] == n) return f;
  ADD_FAILURE() << "no record of frame " << n;
  return none;
}

int64_t Result::firstFrameShowing(const std::string& screen) const {
  for (auto& f : frames)
    if (showing(f, screen)) return f["frame"].get<int64_t>();
  return -1;
}

bool Result::showing(const nlohmann::json& frame, const std::string& screen) {
  for (auto& s : frame["screens"])
    if (s == screen) return true;
  return false;
}

int64_t Result::logFrame(const std::string& line) const {
  for (auto& l : logs)
    if (l["log"] == line) return l["frame"].get<int64_t>();
  return -1;
}

const nlohmann::json& Result::actor(const nlohmann::json& frame, const std::string& name) {
  static const nlohmann::json none;
  // Looking up an absent key in a const json is undefined, so its presence is tested first.
  if (frame.contains("actors"))
    for (auto& a : frame["actors"])
      if (a["name"] == name) return a;
  return none;
}

Result readTrace(std::string text) {
  Result r;
  r.traceText = std::move(text);
  std::istringstream lines(r.traceText);
  std::string line;
  while (std::getline(lines, line)) {
    // The `false` turns exceptions off: a bad line comes back as a discarded value, fails the
    // test, and the lines after it are still read.
    nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    if (record.is_discarded()) {
      ADD_FAILURE() << "trace line is not JSON: " << line;
      continue;
    }
    (record.contains("log") ? r.logs : r.frames).push_back(std::move(record));
  }
  return r;
}

Result Runner::run(const std::string& script, uint64_t seed, const std::vector<std::string>& extra) {
  return start("game", script, seed, {}, {}, extra);
}

Result Runner::runScene(const std::string& scene, const std::string& script, uint64_t seed, const std::string& settings,
                        const std::string& config) {
  return start(scene, script, seed, settings, config, {});
}

Result Runner::runInAWindow(const std::string& scene, const std::string& script,
                            const std::vector<std::string>& environment) {
  // Passing an environment, even an empty one, is what selects a window in `start`.
  return start(scene, script, 1, {}, {}, {}, environment);
}

Result Runner::runLockstep(const std::string& commands, uint64_t seed, const std::vector<std::string>& extra) {
  // `start` recognises a lock-step run by finding this flag among the extra arguments.
  std::vector<std::string> args = {"--lockstep"};
  args.insert(args.end(), extra.begin(), extra.end());
  return start("game", commands, seed, {}, {}, args);
}

Result Runner::start(const std::string& scene, const std::string& script, uint64_t seed, const std::string& settings,
                     const std::string& config, const std::vector<std::string>& extra,
                     const std::optional<std::vector<std::string>>& windowEnvironment) {
  Result r;
  // The counter keeps runs of one `Runner` apart, so no settings or traces carry over.
  fs::path dir = root_.path() / ("run" + std::to_string(++count_));
  fs::create_directories(dir / "data");
  r.dataDir = dir / "data";
  if (!settings.empty()) std::ofstream(r.dataDir / "settings.json", std::ios::binary) << settings;
  if (!config.empty()) std::ofstream(r.dataDir / "config.json", std::ios::binary) << config;
  // The temporary stream closes at the end of the statement, so the script is on disk before the
  // program starts.
  std::ofstream(dir / "input.txt", std::ios::binary) << script;
  bool lockstep = std::find(extra.begin(), extra.end(), "--lockstep") != extra.end();
  std::vector<std::string> args = {
      ZANTOR_BINARY,        "--headless", "--scene",          scene,     "--seed",
      std::to_string(seed), "--data-dir", r.dataDir.string(), "--trace", (dir / "trace.jsonl").string()};
  // Removes "--headless", which must stay second in the list above.
  if (windowEnvironment) args.erase(args.begin() + 1);
  if (lockstep)
    args.insert(args.end(), {"--record", (dir / "record.txt").string()});
  else
    args.insert(args.end(), {"--input", (dir / "input.txt").string()});
  args.insert(args.end(), extra.begin(), extra.end());
  // The same input.txt serves both modes: lock-step reads it as standard input, other runs through
  // --input. There is no time limit here, so the script or `extra` must bring the run to an end.
  r.exitCode = spawnAndWait(args, dir / "stdout.txt", dir / "stderr.txt", lockstep ? dir / "input.txt" : fs::path(),
                            windowEnvironment.value_or(std::vector<std::string>{}));
  r.stdoutText = zt::test::readFile(dir / "stdout.txt");
  if (lockstep) r.recordText = zt::test::readFile(dir / "record.txt");
  r.stderrText = zt::test::readFile(dir / "stderr.txt");
  // Read into a second `Result` and moved over field by field, since assigning it whole would wipe
  // the exit code and texts already set.
  Result trace = readTrace(zt::test::readFile(dir / "trace.jsonl"));
  r.traceText = std::move(trace.traceText);
  r.frames = std::move(trace.frames);
  r.logs = std::move(trace.logs);
  return r;
}

}  // namespace game_run
