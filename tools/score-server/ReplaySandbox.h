#pragma once
// Runs an untrusted replay in a child process that can do little harm: limited CPU time, resident
// memory, wall time, file sizes and open files; no network (a network namespace of its own with
// nothing in it where the kernel lets this process make one, and in every case a seccomp filter
// that refuses every socket but a local one); never root (a root server's child becomes nobody);
// its own process group, killed whole at any limit.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace scoreserver {

/// What a sandboxed child may use.
struct SandboxLimits {
  std::chrono::milliseconds wallTime{60000};       ///< then it is killed
  int cpuSeconds = 60;                             ///< CPU time (RLIMIT_CPU)
  std::size_t memoryBytes = std::size_t{2} << 30;  ///< resident memory, watched; then it is killed
  std::size_t fileBytes = std::size_t{64} << 20;   ///< largest file it may write (RLIMIT_FSIZE)
};

/// How a sandboxed child ended.
struct SandboxRun {
  enum class End {
    Exited,       ///< by itself; `exitCode` holds its code
    Signalled,    ///< by a signal not ours (a crash)
    WallTime,     ///< killed at the wall-time limit
    CpuTime,      ///< stopped at the CPU limit
    Memory,       ///< killed at the memory limit
    NotStarted,   ///< the program could not be started
  };
  End end = End::NotStarted;
  int exitCode = -1;
  /// Whether the child had a network namespace of its own (else only the filter kept it off).
  bool ownNetwork = false;
  /// For NotStarted: the step that failed and the system's reason ("setting its limits: ...").
  std::string problem;
};

/// Runs `args` (args[0] a path) in `workDir` with environment `env` ("NAME=value"), its standard
/// input empty and its output in workDir/stdout.txt and workDir/stderr.txt, within `limits`.
SandboxRun runSandboxed(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                        const std::vector<std::string>& env, const SandboxLimits& limits);

}  // namespace scoreserver
