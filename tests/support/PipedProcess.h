#pragma once
// A child program talked to through pipes on its standard input and output, line by line, the way
// a bot talks to `zantor --lockstep`. Header only, so the benchmarks use it too.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace zt::test {

/// One running child; its stderr goes where the parent's goes.
class PipedProcess {
 public:
  /// Starts `args` (args[0] is the program's path); `running()` tells whether that worked.
  explicit PipedProcess(const std::vector<std::string>& args) {
    // Writing to a child that has gone must fail, not end the parent.
    ::signal(SIGPIPE, SIG_IGN);
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return;
    if (::pipe(fromChild) != 0) {
      ::close(toChild[0]);
      ::close(toChild[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child starts with SIGPIPE at its default, whatever this process does with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    ::fcntl(toChild[1], F_SETFD, FD_CLOEXEC);
    ::fcntl(fromChild[0], F_SETFD, FD_CLOEXEC);
    in_ = toChild[1];
    out_ = ::fdopen(fromChild[0], "r");
  }
  ~PipedProcess() {
    closeInput();
    closeOutput();
    wait();
    std::free(buffer_);
  }
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  /// Whether the child was started.
  bool running() const { return pid_ > 0; }

  /// Writes `text` to the child's standard input; false when it is no longer read.
  bool send(std::string_view text) {
    while (!text.empty() && in_ >= 0) {
      ssize_t n = ::write(in_, text.data(), text.size());
      if (n <= 0) return false;
      text.remove_prefix(static_cast<size_t>(n));
    }
    return in_ >= 0;
  }

  /// Reads one line of the child's standard output, without its line feed; false at its end.
  bool readLine(std::string& line) {
    line.clear();
    if (!out_) return false;
    ssize_t n = ::getline(&buffer_, &capacity_, out_);
    if (n <= 0) return false;
    line.assign(buffer_, static_cast<size_t>(buffer_[n - 1] == '\n' ? n - 1 : n));
    return true;
  }

  /// Ends the child's standard input (the end of the conversation).
  void closeInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
  }

  /// Stops reading the child's standard output.
  void closeOutput() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
  }

  /// Waits for the child to end; its exit code, or -1 when it did not end normally.
  int wait() {
    if (pid_ <= 0) return exitCode_;
    int status = 0;
    if (::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    pid_ = -1;
    return exitCode_;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  FILE* out_ = nullptr;
  char* buffer_ = nullptr;  ///< getline's line buffer
  size_t capacity_ = 0;
  int exitCode_ = -1;
};

}  // namespace zt::test
