#pragma once
// Where a run's log lines go: every line to the log file in the data directory and, in order, to
// the trace (or, in lock-step, to the bot among its records); the terminal gets the warnings
// alone, on stderr, unless the run is verbose, when it gets every line on stdout as before.
// The sinks are taken down with this.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/OutputFile.h"

namespace zt {
class Engine;
}
class Lockstep;
class TraceWriter;

/// The name of the log file in the data directory; the previous run's is kept beside it.
inline constexpr const char* kLogFileName = "zantor.log";

class RunLog {
 public:
  /// Installs the sinks. Lines are held until `keepIn` says whether the data directory is the
  /// run's to write in.
  RunLog(TraceWriter* trace, Lockstep* lockstep, zt::Engine* const& engine, bool verbose);
  /// Takes the sinks down and writes the rest of the log file; a failure to write it is one line
  /// on stderr (the run's exit code stays as it was: the log is for whoever looks into a
  /// problem, not the run's result).
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  /// Starts the log file in `dataDir` (the last run's moved to "zantor.log.old") with the lines
  /// held so far, when `owned`; a run that does not own the directory writes nothing there and
  /// drops them.
  void keepIn(const std::filesystem::path& dataDir, bool owned);

 private:
  void toFile(std::string_view line);

  std::vector<std::string> held_;
  bool holding_ = true;
  std::filesystem::path path_;
  std::unique_ptr<zt::LineFile> file_;
};
