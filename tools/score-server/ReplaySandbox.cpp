#include "score-server/ReplaySandbox.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

namespace scoreserver {

namespace {

using Clock = std::chrono::steady_clock;

// Refuses (EPERM) every socket that is not AF_UNIX and io_uring, which could open sockets behind
// the filter's back; a call from another architecture's table is refused as a whole.
std::vector<sock_filter> networkFilter() {
  constexpr unsigned kNr = offsetof(seccomp_data, nr);
  constexpr unsigned kArch = offsetof(seccomp_data, arch);
  constexpr unsigned kArg0 = offsetof(seccomp_data, args[0]);
  const auto refuse = static_cast<unsigned>(SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA));
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kArch),
#if defined(__x86_64__)
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
#elif defined(__aarch64__)
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_AARCH64, 1, 0),
#else
#error "the replay sandbox knows the system call table of x86_64 and aarch64 only"
#endif
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kNr),
#if defined(__x86_64__)
      // x32 calls carry this bit and reach the same handlers by other numbers.
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, refuse),
#endif
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_io_uring_setup, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, refuse),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socket, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kArg0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_UNIX, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, refuse),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  return program;
}

std::size_t residentBytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  std::size_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The steps of the child's set-up, as it reports the one that failed.
enum ChildStep : int {
  kStarted = 0,
  kRedirecting,
  kEnteringFolder,
  kLimiting,
  kFiltering,
  kExecuting,
  kDroppingRoot,
};

std::string stepProblem(int step, int error) {
  const char* what = "setting up";
  switch (step) {
    case kRedirecting: what = "redirecting its input and output"; break;
    case kEnteringFolder: what = "entering its folder"; break;
    case kLimiting: what = "setting its resource limits"; break;
    case kFiltering: what = "installing its system-call filter"; break;
    case kExecuting: what = "starting the game"; break;
    case kDroppingRoot: what = "becoming the user nobody"; break;
    default: break;
  }
  return std::string(what) + ": " + std::strerror(error);
}

[[noreturn]] void childFails(int reportFd, int what) {
  const int code[2] = {what, errno};
  [[maybe_unused]] ssize_t written = ::write(reportFd, code, sizeof code);
  ::_exit(127);
}

}  // namespace

SandboxRun runSandboxed(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                        const std::vector<std::string>& env, const SandboxLimits& limits) {
  SandboxRun run;
  if (args.empty()) return run;
  // Everything the child needs is made before fork: between fork and exec a child of a threaded
  // process may only make system calls.
  std::vector<std::string> argCopies = args, envCopies = env;
  std::vector<char*> argv, envp;
  for (auto& a : argCopies) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envCopies) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string dir = workDir.string();
  const std::string out = (workDir / "stdout.txt").string();
  const std::string err = (workDir / "stderr.txt").string();
  std::vector<sock_filter> filter = networkFilter();
  sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds + 1)};
  const rlimit files{static_cast<rlim_t>(limits.fileBytes), static_cast<rlim_t>(limits.fileBytes)};
  const rlimit descriptors{256, 256};
  const rlimit noCore{0, 0};
  // A server run as root (a test, a hand-started one) does not replay as root: the child becomes
  // the user nobody, who owns its folder.
  uid_t uid = 0;
  gid_t gid = 0;
  const bool dropRoot = ::geteuid() == 0;
  const auto notStarted = [&run](const std::string& step) {
    run.problem = step + ": " + std::strerror(errno);
    return run;
  };
  if (dropRoot) {
    errno = ENOENT;
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) return notStarted("finding the user nobody");
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
    std::error_code error;
    if (::chown(dir.c_str(), uid, gid) != 0) return notStarted("giving its folder to nobody");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(workDir, error))
      if (::lchown(entry.path().c_str(), uid, gid) != 0) return notStarted("giving its folder to nobody");
  }
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return notStarted("making its report pipe");

  const pid_t pid = ::fork();
  if (pid < 0) {
    const SandboxRun failed = notStarted("starting its process");
    ::close(report[0]);
    ::close(report[1]);
    return failed;
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    // The server blocks its stop signals in every thread; the game starts with none blocked and
    // SIGPIPE at its default, as any program does.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    // The filter below would stop a later unshare; the namespace first, where it is allowed.
    const int ownNetwork = ::unshare(CLONE_NEWNET) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 ? 1 : 0;
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0)
      childFails(report[1], kRedirecting);
    if (dropRoot && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
      childFails(report[1], kDroppingRoot);
    if (::chdir(dir.c_str()) != 0) childFails(report[1], kEnteringFolder);
    // prlimit by name: the packaged unit's filter refuses the older setrlimit call (@resources).
    if (::prlimit(0, RLIMIT_CPU, &cpu, nullptr) != 0 || ::prlimit(0, RLIMIT_FSIZE, &files, nullptr) != 0 ||
        ::prlimit(0, RLIMIT_NOFILE, &descriptors, nullptr) != 0 || ::prlimit(0, RLIMIT_CORE, &noCore, nullptr) != 0)
      childFails(report[1], kLimiting);
    // prctl rather than the seccomp call: a service whose own filter allows only the usual calls
    // (systemd's @system-service) may install a filter this way too.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0)
      childFails(report[1], kFiltering);
    const int started[2] = {kStarted, ownNetwork};
    [[maybe_unused]] ssize_t written = ::write(report[1], started, sizeof started);
    // Nothing of the server's is inherited but the report pipe, which the exec closes.
    const unsigned keep = static_cast<unsigned>(report[1]);
    if (keep > 3) ::syscall(SYS_close_range, 3u, keep - 1, 0u);
    ::syscall(SYS_close_range, keep + 1, ~0u, 0u);
    ::execve(argv[0], argv.data(), envp.data());
    childFails(report[1], kExecuting);
  }
  ::close(report[1]);
  int started[2] = {-1, 0};
  const bool reported = ::read(report[0], started, sizeof started) == static_cast<ssize_t>(sizeof started);
  // The pipe ends at the exec: until then the child is a copy of this process, and its memory
  // would count as the replay's. A failed exec reports once more.
  int failed[2] = {kStarted, 0};
  if (reported && started[0] == kStarted) {
    while (::read(report[0], failed, sizeof failed) < 0 && errno == EINTR) {
    }
  }
  ::close(report[0]);
  if (!reported || started[0] != kStarted || failed[0] != kStarted) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    if (!reported)
      run.problem = "the child ended before it reported";
    else if (started[0] != kStarted)
      run.problem = stepProblem(started[0], started[1]);
    else
      run.problem = stepProblem(failed[0], failed[1]);
    return run;
  }
  run.ownNetwork = started[1] == 1;

  const auto deadline = Clock::now() + limits.wallTime;
  SandboxRun::End killedFor = SandboxRun::End::Exited;
  int status = 0;
  while (true) {
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) return run;
    if (killedFor == SandboxRun::End::Exited) {
      if (Clock::now() >= deadline) killedFor = SandboxRun::End::WallTime;
      else if (residentBytes(pid) > limits.memoryBytes) killedFor = SandboxRun::End::Memory;
      if (killedFor != SandboxRun::End::Exited) ::kill(-pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Whatever it started in its group goes with it.
  ::kill(-pid, SIGKILL);
  if (killedFor != SandboxRun::End::Exited) {
    run.end = killedFor;
  } else if (WIFEXITED(status)) {
    run.end = SandboxRun::End::Exited;
    run.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
    run.end = SandboxRun::End::CpuTime;
  } else {
    run.end = SandboxRun::End::Signalled;
  }
  return run;
}

}  // namespace scoreserver
