/*
 * Replays a submitted recording with the game itself in a sandbox and accepts the score only when
 * the replay ends with the same name and score. parseProofRequest() unpacks the request body;
 * check() queues the proof or refuses it at once; a single worker thread in run() takes the
 * entries in order, calls replay() and passes the verdict to the caller's Done. queue_, perClient_
 * and stopping_ are shared under mutex_, which is released before a Done is called.
 */
#include "score-server/ProofChecker.h"

#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/Utf8.h"
#include "score-server/GuessThrottle.h"

namespace scoreserver {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The empty last field means there is nothing to tell the operator; 422 is for the recording's own
// faults, while check() passes 503 or 429.
ReplayVerdict refused(std::string reason, int status = 422) {
  return ReplayVerdict{false, status, std::move(reason), {}};
}

// The server's own fault: the client may try again, and the operator is told why.
ReplayVerdict cannotReplay(std::string reason, std::string problem) {
  return ReplayVerdict{false, 503, std::move(reason), std::move(problem)};
}

// The last frame an event of the recording names; lines that do not start with a frame number
// are the game's to judge (it refuses a malformed one with its line number).
std::int64_t lastFrame(const std::string& recording, bool& seeded) {
  std::istringstream lines(recording);
  std::string line;
  std::int64_t last = 0;
  seeded = false;
  while (std::getline(lines, line)) {
    // The seed line starts with '#' too, so it is noted before the test below skips it.
    if (line.rfind("# seed ", 0) == 0) seeded = true;
    const auto start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    std::int64_t frame = 0;
    auto [end, error] = std::from_chars(line.data() + start, line.data() + line.size(), frame);
    // The largest frame counts, not the last line's: 40, 120, 90 gives 120, and replay() then runs
    // 180 frames.
    if (error == std::errc() && end != line.data() + start) last = std::max(last, frame);
  }
  return last;
}

std::string firstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  // Bounds what goes into the answer to the client: 200 bytes and "...".
  if (line.size() > 200) line = line.substr(0, 200) + "...";
  return line;
}

// The rows the replay recorded in its high-score table, after the table's own first row.
std::optional<json> recordedRows(const fs::path& dataDir) {
  std::ifstream in(dataDir / "settings.json");
  const json settings = json::parse(in, nullptr, false);
  if (settings.is_discarded() || !settings.is_object() || !settings.contains("highscoreTable") ||
      !settings["highscoreTable"].is_string())
    return std::nullopt;
  // The table is JSON text inside a JSON string, so it is parsed a second time. Text that is
  // missing or broken gives a discarded value here instead of an exception.
  json table = json::parse(settings["highscoreTable"].get<std::string>(), nullptr, false);
  if (table.is_discarded() || !table.is_object() || !table.contains("highscoreEntryList") ||
      !table["highscoreEntryList"].is_array())
    return std::nullopt;
  // The table's own first row is still in this array, so replay() asks for at least two.
  return table["highscoreEntryList"];
}

std::vector<std::string> replayEnvironment(const fs::path& dir) {
  // Built from a fixed list rather than from the server's environment, so a variable such as
  // PGPASSWORD is not in it; the home and XDG folders lie in the run's own folder.
  std::vector<std::string> env{"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "HOME=" + dir.string(),
                               "XDG_CONFIG_HOME=" + (dir / "config").string(),
                               "XDG_DATA_HOME=" + (dir / "data").string()};
  // Where the game's assets are, when this installation says so, and a sanitizer build's settings.
  for (const char* name : {"ZANTOR_ASSETS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = ::getenv(name)) env.push_back(std::string(name) + "=" + value);
  return env;
}

// Owns the run's folder and removes it with its contents on each way out of replay(). path stays
// empty when the folder cannot be made, and the destructor then removes nothing.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "zantor-replay-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer itself, so path is taken from pattern afterwards.
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

}  // namespace

std::optional<ProofRequest> parseProofRequest(const std::string& body, std::string& problem) {
  const json doc = json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    problem = "the body must be a JSON object with name, score, hash and recording";
    return std::nullopt;
  }
  ProofRequest proof;
  for (auto [key, target] : {std::pair{"name", &proof.name}, std::pair{"score", &proof.scoreText},
                             std::pair{"hash", &proof.hash}, std::pair{"recording", &proof.recording}}) {
    // contains() comes first: on a const json, operator[] with a missing key is undefined.
    if (!doc.contains(key) || !doc[key].is_string()) {
      problem = std::string("\"") + key + "\" must be given as a string";
      return std::nullopt;
    }
    *target = doc[key].get<std::string>();
  }
  return proof;
}

ProofChecker::ProofChecker(ReplayLimits limits) : limits_(std::move(limits)) {
  thread_ = std::thread([this] { run(); });
}

ProofChecker::~ProofChecker() {
  std::deque<Waiting> refusedNow;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Entries still waiting are taken out so that run() finds an empty queue and ends; the join
    // waits for a replay already under way, whose Done is still called.
    refusedNow.swap(queue_);
  }
  waiting_.notify_all();
  for (auto& w : refusedNow) w.done(refused("the server is stopping", 503));
  thread_.join();
}

void ProofChecker::check(ProofRequest proof, std::int32_t score, const std::string& client, Done done) {
  // An IPv6 subscriber holds a whole /64: its addresses count as one, as for wrong check values.
  std::string key = GuessThrottle::addressKey(client);
  std::unique_lock lock(mutex_);
  if (stopping_ || queue_.size() >= limits_.maxWaiting) {
    lock.unlock();
    done(refused("too many recordings are waiting to be replayed; try again later", 503));
    return;
  }
  // Counts a client's recordings both queued and being replayed; run() lowers it only after the
  // replay.
  std::size_t& held = perClient_[key];
  if (held >= limits_.maxPerClient) {
    lock.unlock();
    done(refused("a recording from this address is already being replayed; send the next when it is answered", 429));
    return;
  }
  ++held;
  // perClient_ has its own copy of the key, so this one can be moved away.
  queue_.push_back(Waiting{std::move(proof), score, std::move(key), std::move(done)});
  lock.unlock();
  waiting_.notify_one();
}

void ProofChecker::run() {
  while (true) {
    std::unique_lock lock(mutex_);
    waiting_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // The wait ended with nothing queued, which happens only when stopping.
    if (queue_.empty()) return;
    Waiting next = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    const ReplayVerdict verdict = replay(next.proof, next.score);
    lock.lock();
    // The client's slot is freed before its answer goes out, so a recording sent on that answer is
    // not refused because of this one; an entry at zero is erased to keep the map small.
    if (auto held = perClient_.find(next.client); held != perClient_.end() && --held->second == 0)
      perClient_.erase(held);
    lock.unlock();
    next.done(verdict);
  }
}

ReplayVerdict ProofChecker::replay(const ProofRequest& proof, std::int32_t score) const {
  const std::string& recording = proof.recording;
  if (recording.find('\0') != std::string::npos || !zt::isValidUtf8(recording))
    return refused("the recording is not text (UTF-8 without NUL bytes)");
  bool seeded = false;
  const std::int64_t last = lastFrame(recording, seeded);
  if (!seeded) return refused("the recording has no \"# seed\" line: it was not written by --record");
  if (last > limits_.maxFrames)
    return refused("the recording is longer than " + std::to_string(limits_.maxFrames) + " frames");

  TempDir dir;
  std::error_code made;
  if (dir.path.empty() || !fs::create_directory(dir.path / "data", made))
    return cannotReplay("the server cannot make a folder for the replay",
                        "replay: no folder for it in " + fs::temp_directory_path().string());
  {
    // The block closes the stream, which flushes its buffer, before the game is started.
    std::ofstream out(dir.path / "recording.txt", std::ios::binary);
    out << recording;
    if (!out)
      return cannotReplay("the server cannot store the recording for the replay",
                          "replay: the recording cannot be written in " + dir.path.string());
  }
  // A second past the last event: the frame that recorded the score has run by then.
  const std::vector<std::string> args{limits_.game.string(), "--headless", "--input", "recording.txt",
                                      "--data-dir",         "data",       "--frames", std::to_string(last + 60)};
  const SandboxRun run = runSandboxed(args, dir.path, replayEnvironment(dir.path), limits_.sandbox);
  switch (run.end) {
    case SandboxRun::End::NotStarted:
      return cannotReplay("the game could not be started for the replay",
                          "replay: " + limits_.game.string() + " could not be started: " + run.problem);
    case SandboxRun::End::WallTime:
      return refused("the replay took longer than " + std::to_string(limits_.sandbox.wallTime.count() / 1000) + " s");
    case SandboxRun::End::CpuTime:
      return refused("the replay used more than " + std::to_string(limits_.sandbox.cpuSeconds) + " s of CPU time");
    case SandboxRun::End::Memory:
      return refused("the replay used more than " + std::to_string(limits_.sandbox.memoryBytes >> 20) + " MiB of memory");
    case SandboxRun::End::Signalled:
      return refused("the replay crashed");
    case SandboxRun::End::Exited:
      break;
  }
  // 127 is the shell's customary status for a command that cannot be run, so this counts as the
  // server's fault and not the recording's.
  if (run.exitCode == 127)
    return cannotReplay("the game could not be started for the replay",
                        "replay: " + limits_.game.string() + " ended with 127 as it started");
  if (run.exitCode == 2) return refused("the recording is malformed: " + firstLine(dir.path / "stderr.txt"));
  if (run.exitCode != 0) return refused("the replay failed (exit " + std::to_string(run.exitCode) + ")");

  const std::optional<json> rows = recordedRows(dir.path / "data");
  // The table's first row is its own "default" one; a run's score comes after it.
  if (!rows || rows->size() < 2) return refused("the replay recorded no score");
  const json& end = rows->back();
  if (!end.is_object() || !end.contains("name") || !end["name"].is_string() || !end.contains("score") ||
      !end["score"].is_number_integer())
    return refused("the replay recorded no score");
  const std::string name = end["name"].get<std::string>();
  const std::int64_t replayed = end["score"].get<std::int64_t>();
  // Both must match the request, so a replay cannot be claimed under another name or with another
  // score; only the table's last row is compared.
  if (name != proof.name || replayed != score)
    return refused("the replay ends with " + std::to_string(replayed) + " for \"" + name + "\", not " +
                   std::to_string(score) + " for \"" + proof.name + "\"");
  return ReplayVerdict{true, 200, {}, {}};
}

}  // namespace scoreserver
