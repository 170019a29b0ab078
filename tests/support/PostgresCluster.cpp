/*
 * Sets up a throwaway PostgreSQL server by running initdb, pg_ctl and psql as child processes in a
 * temporary folder. The constructor goes step by step and leaves at the first failure with
 * problem_ set, which is what ready() looks at. Each program goes through run(), which switches to
 * the user nobody for the server's own tools when the test is root. start() and stop() keep
 * running_ current, and the destructor uses it to stop the server before the folder goes.
 */
#include "support/PostgresCluster.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "support/ChildProcess.h"

namespace zt::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPassword = "t3st-only-pw";

// The newest installed server's programs (Debian keeps them out of PATH, by major version).
fs::path serverBin() {
  fs::path best;
  // With the error code a missing folder yields no entries instead of throwing, so the result is
  // an empty path.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const fs::path bin = entry.path() / "bin";
    if (fs::exists(bin / "pg_ctl") && (best.empty() || entry.path().filename().string() > best.parent_path().filename().string()))
      best = bin;
  }
  return best;
}

// A port nothing listens on now (the kernel's choice for a socket bound to port 0).
int freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Stays 0 when bind or getsockname fails.
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

}  // namespace

PostgresCluster::PostgresCluster() {
  bin_ = serverBin();
  if (bin_.empty()) {
    problem_ = "no PostgreSQL server under /usr/lib/postgresql (scripts/install-deps.sh installs it)";
    return;
  }
  std::string pattern = (fs::temp_directory_path() / "zantor-pg-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    problem_ = "cannot make a folder for the cluster";
    return;
  }
  dir_ = pattern;
  // mkdtemp gives the folder mode 0700, so nobody must own it to create the data, log and socket
  // inside.
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      problem_ = "running as root, and the folder cannot be handed to the user nobody";
      return;
    }
  }
  // Written by this process but read by initdb, perhaps as nobody, hence the 0644 mode.
  std::ofstream(dir_ / "password") << kPassword << "\n";
  ::chmod((dir_ / "password").c_str(), 0644);
  bool ok = false;
  std::string out = run({(bin_ / "initdb").string(), "-D", (dir_ / "data").string(), "-U", "zantor", "-A",
                         "scram-sha-256", "--pwfile", (dir_ / "password").string(), "-E", "UTF8", "--no-locale"},
                        true, &ok);
  // Removed before the result is checked, so it goes on failure too.
  fs::remove(dir_ / "password");
  if (!ok) {
    problem_ = "initdb failed: " + out;
    return;
  }
  {
    // The port is a wildcard because it is chosen later and may change between attempts. libpq
    // ignores a passfile that group or others can read, hence mode 0600.
    std::ofstream pass(passfile());
    pass << "127.0.0.1:*:*:zantor:" << kPassword << "\n";
  }
  ::chmod(passfile().c_str(), 0600);
  // The port may be taken between the look and the start by another test's server: try again.
  for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
    port_ = freePort();
    start();
  }
  if (!running_) problem_ = "pg_ctl start failed: " + readFileText(dir_ / "log");
}

PostgresCluster::~PostgresCluster() {
  if (running_) stop();
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

std::string PostgresCluster::readFileText(const fs::path& file) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Keeps the end of a long log, where the failure is: of 2500 bytes the last 2000.
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

std::string PostgresCluster::url() const { return "postgresql://zantor@127.0.0.1:" + std::to_string(port_) + "/postgres"; }

std::string PostgresCluster::run(const std::vector<std::string>& args, bool asServerUser, bool* ok) const {
  std::vector<std::string> all;
  // The full path is needed because runChild() does no PATH lookup.
  if (asServerUser && ::geteuid() == 0) all = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
  all.insert(all.end(), args.begin(), args.end());
  ChildSetup setup;
  // The server's user can enter this folder, which may not hold for the test's own working
  // directory.
  setup.workDir = dir_;
  setup.env = {{"PGPASSFILE", passfile().string()}, {"LC_ALL", "C"}};
  ChildResult result = runChild(all, setup);
  if (ok) *ok = result.exitCode == 0;
  return result.exitCode == 0 ? result.out : result.err + result.out;
}

bool PostgresCluster::start() {
  bool ok = false;
  // pg_ctl takes all of this as the single argument after -o and hands it to the server. The port
  // is the one in port_, so url() stays valid across stop() and start().
  const std::string options = "-p " + std::to_string(port_) + " -k " + dir_.string() +
                              " -c listen_addresses=127.0.0.1 -c max_connections=200";
  run({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-l", (dir_ / "log").string(), "-w", "-t", "30",
       "-o", options, "start"},
      true, &ok);
  running_ = ok;
  return ok;
}

bool PostgresCluster::stop() {
  bool ok = false;
  run({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "fast", "-w", "-t", "30", "stop"}, true, &ok);
  // A failed stop leaves running_ true, so the destructor tries again.
  if (ok) running_ = false;
  return ok;
}

std::string PostgresCluster::psql(const std::string& sql, bool* ok) const {
  // Runs as the test's own user, who owns the passfile. -X skips any psqlrc that could alter the
  // output.
  return run({(bin_ / "psql").string(), "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d", url(), "-c", sql},
             false, ok);
}

}  // namespace zt::test
