#pragma once
// Whole-game runs of the real program: `zantor --headless` in a fresh data directory with an
// input script and a trace, the trace read back as JSON records.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestEngine.h"

namespace game_run {

/// What one run left behind.
struct Result {
  int exitCode = -1;
  std::string stdoutText;  ///< what the program wrote on stdout
  std::string recordText;  ///< a lock-step run's recording (--record)
  std::string stderrText;
  std::string traceText;               ///< the trace file as written
  std::vector<nlohmann::json> frames;  ///< frame records, in order
  std::vector<nlohmann::json> logs;    ///< log records, in order
  std::filesystem::path dataDir;       ///< the run's data directory (kept until the Runs object goes)

  /// The frame record of frame `n` (the test fails when there is none).
  const nlohmann::json& frame(int64_t n) const;
  /// The first frame whose `screens` lists `screen`, or -1.
  int64_t firstFrameShowing(const std::string& screen) const;
  /// Whether a frame record's `screens` lists `screen`.
  static bool showing(const nlohmann::json& frame, const std::string& screen);
  /// Whether a log record with exactly this line exists, and the frame of the first one (or -1).
  int64_t logFrame(const std::string& line) const;
  /// The actor record of `name` in a frame record (null json when absent).
  static const nlohmann::json& actor(const nlohmann::json& frame, const std::string& name);
};

/// A program started in the background, its stdout and stderr going to files, while the test
/// plays it (a game in a window).
class Background {
 public:
  /// Starts `args` with `environment` ("NAME=value") over the inherited variables.
  Background(const std::vector<std::string>& args, const std::filesystem::path& out,
             const std::filesystem::path& err, const std::vector<std::string>& environment);
  /// Kills it when it still runs.
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  bool started() const { return pid_ != 0; }
  /// Waits up to `seconds` for it to end: its exit code, or -1 when it did not end normally in
  /// that time (it is killed then).
  int wait(double seconds);

 private:
  pid_t pid_ = 0;
};

/// A trace file's text as a run's result: `traceText`, and its lines read into `frames` and `logs`
/// (a line that is not JSON fails the test).
Result readTrace(std::string text);

/// Runs the program; each run gets a data directory of its own under `root`.
class Runner {
 public:
  /// Runs `zantor --headless --scene game --seed SEED --data-dir D --trace T --input S` plus `extra`
  /// arguments, with the script text `script`.
  Result run(const std::string& script, uint64_t seed, const std::vector<std::string>& extra = {});
  /// Runs `zantor --headless --lockstep --scene game --seed SEED --data-dir D --trace T --record R`
  /// plus `extra` arguments, the bot's lines `commands` on its standard input.
  Result runLockstep(const std::string& commands, uint64_t seed, const std::vector<std::string>& extra = {});
  /// The same on scene `scene`, the data directory's settings.json holding `settings` and its
  /// config.json holding `config` (JSON texts) before the run, each when it is not empty.
  Result runScene(const std::string& scene, const std::string& script, uint64_t seed, const std::string& settings = {},
                  const std::string& config = {});
  /// The same on scene `scene` in a window rather than headless, with `environment` ("NAME=value"
  /// entries, such as SDL's driver choices) added to the program's environment.
  Result runInAWindow(const std::string& scene, const std::string& script, const std::vector<std::string>& environment);

 private:
  Result start(const std::string& scene, const std::string& script, uint64_t seed, const std::string& settings,
               const std::string& config, const std::vector<std::string>& extra,
               const std::optional<std::vector<std::string>>& windowEnvironment = std::nullopt);
  zt::test::TempDir root_;
  int count_ = 0;
};

}  // namespace game_run
