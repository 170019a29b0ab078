/*
 * Starts other programs with posix_spawn and collects their output and exit code. Both runChild()
 * and RunningChild go through spawn(), which builds the environment and redirects the output, and
 * exitCodeOf(), which reaps the child. runChild() waits for the end and then reads two temporary
 * files; RunningChild keeps the read end of a pipe for readLine() or, after discardOutput(), for a
 * draining thread.
 */
#include "support/ChildProcess.h"

#include "support/FileText.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace zt::test {

namespace fs = std::filesystem;

namespace {

fs::path tempFile(const char* stem) {
  std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());
  if (fd >= 0) ::close(fd);
  return pattern;
}

// A child that returns 3 gives 3; one ended by SIGKILL (9) gives 128 + 9 = 137.
int exitCodeOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Spawns `args` with stdout on `outFd` and stderr into `errFile`; returns the pid or -1.
pid_t spawn(const std::vector<std::string>& args, const ChildSetup& setup, int outFd, int closeFd,
            const fs::path& errFile) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    auto eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : setup.env) {
    if (value)
      vars[name] = *value;
    else
      vars.erase(name);
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : vars) envText.push_back(name + "=" + value);
  std::vector<char*> envp;
  // The pointers are taken once envText is complete, since a later push_back could move the
  // strings and leave them dangling.
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText = args;
  std::vector<char*> argv;
  for (auto& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  // A child that kept the read end of its own stdout pipe would not see its writes fail after the
  // parent closed its end.
  if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!setup.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.workDir.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

fs::path programOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

ChildResult runChild(const std::vector<std::string>& args, const ChildSetup& setup) {
  ChildResult result;
  // With files instead of pipes the child cannot block on a full pipe while this process only
  // waits for its exit.
  fs::path outFile = tempFile("zantor-child-out");
  fs::path errFile = tempFile("zantor-child-err");
  int outFd = ::open(outFile.c_str(), O_WRONLY | O_TRUNC);
  if (outFd >= 0) {
    pid_t pid = spawn(args, setup, outFd, -1, errFile);
    ::close(outFd);
    if (pid > 0) result.exitCode = exitCodeOf(pid);
  }
  result.out = readFile(outFile);
  result.err = readFile(errFile);
  std::error_code ec;
  fs::remove(outFile, ec);
  fs::remove(errFile, ec);
  return result;
}

RunningChild::RunningChild(const std::vector<std::string>& args, const ChildSetup& setup)
    : errFile_(tempFile("zantor-child-err")) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return;
  // The parent's copy of the write end is closed right after the spawn; while it stayed open,
  // readLine() would never see the end of the output.
  pid_ = spawn(args, setup, pipeFds[1], pipeFds[0], errFile_);
  ::close(pipeFds[1]);
  stdout_ = pipeFds[0];
}

RunningChild::~RunningChild() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    exitCodeOf(pid_);
  }
  // The join comes after the kill, which lets the thread's read end, and before the close, so the
  // thread never reads a descriptor number that has been reused.
  if (drain_.joinable()) drain_.join();
  if (stdout_ >= 0) ::close(stdout_);
  std::error_code ec;
  fs::remove(errFile_, ec);
}

// Reads a byte at a time so that nothing after the line feed is taken from the pipe. An empty line
// and the end of the output look the same to the caller.
std::string RunningChild::readLine() {
  std::string line;
  char c;
  while (stdout_ >= 0 && ::read(stdout_, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

int RunningChild::stop() { return stop(SIGTERM); }

int RunningChild::stop(int signal) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  int code = exitCodeOf(pid_);
  // The reaped pid may be given to another process, so neither a second stop(), which returns -1,
  // nor the destructor may signal it.
  pid_ = -1;
  return code;
}

void RunningChild::discardOutput() {
  if (stdout_ < 0 || drain_.joinable()) return;
  // Reads until the child's end closes the pipe.
  drain_ = std::thread([fd = stdout_] {
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
  });
}

std::string RunningChild::errText() const { return readFile(errFile_); }

}  // namespace zt::test
