#pragma once
// Other programs run from a test: the installed game, the tools that check what it installs, the
// score server its unit starts. Each gets a working directory and environment of its own.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zt::test {

/// How a child program starts.
struct ChildSetup {
  /// Its working directory; empty: this process's.
  std::filesystem::path workDir;
  /// Changes to this process's environment: a value sets the variable, nullopt removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
};

/// What a child that ran to its end left.
struct ChildResult {
  /// Its exit code; 128 + the signal when a signal ended it; -1 when it did not start.
  int exitCode = -1;
  std::string out;  ///< all it wrote on stdout
  std::string err;  ///< all it wrote on stderr
};

/// The program `name` as found on PATH; empty when it is not there.
std::filesystem::path programOnPath(const std::string& name);

/// Runs `args` (args[0] a path, not looked up) to its end.
ChildResult runChild(const std::vector<std::string>& args, const ChildSetup& setup = {});

/// A child that runs until it is stopped, its stdout read line by line and its stderr kept.
class RunningChild {
 public:
  /// Starts `args`; `started()` says whether it did.
  RunningChild(const std::vector<std::string>& args, const ChildSetup& setup = {});
  /// Kills a child still running and waits for it.
  ~RunningChild();
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;

  bool started() const { return pid_ > 0; }
  /// The next line of its stdout, without the line feed; empty at its end.
  std::string readLine();
  /// Sends SIGTERM and waits; returns the exit code as ChildResult has it.
  int stop();
  /// Sends `signal` and waits; returns the exit code as ChildResult has it.
  int stop(int signal);
  /// From now on its stdout is read and dropped, so a child that writes a line per request never
  /// waits for a full pipe.
  void discardOutput();
  /// All it wrote on stderr so far.
  std::string errText() const;

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  std::filesystem::path errFile_;
  std::thread drain_;
};

}  // namespace zt::test
