#pragma once
// A PostgreSQL server of a test's own: initdb into a temporary folder, pg_ctl start on a free
// loopback port (its socket in that folder too), stopped and removed with the object. PostgreSQL
// refuses to run as root, so a root test runs it as the unprivileged user "nobody".
#include <filesystem>
#include <string>
#include <vector>

namespace zt::test {

class PostgresCluster {
 public:
  /// Makes and starts a cluster whose user "zantor" logs in with a password (scram-sha-256) that
  /// only a passfile holds; `ready()` tells whether that worked and `problem()` why not.
  PostgresCluster();
  /// Stops the server and removes the folder.
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  bool ready() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }

  /// postgresql://zantor@127.0.0.1:PORT/postgres, without the password.
  std::string url() const;
  /// The passfile that holds the password (for PGPASSFILE).
  std::filesystem::path passfile() const { return dir_ / "pgpass"; }
  int port() const { return port_; }

  /// Stops the server at once (fast shutdown: sessions are ended); true when it stopped.
  bool stop();
  /// Starts it again on the same port; true when it accepts connections.
  bool start();

  /// Runs `sql` through psql and returns what it printed (unaligned, tuples only); on failure
  /// the error text, with `ok` false.
  std::string psql(const std::string& sql, bool* ok = nullptr) const;

 private:
  std::string run(const std::vector<std::string>& args, bool asServerUser, bool* ok) const;
  static std::string readFileText(const std::filesystem::path& file);

  std::filesystem::path dir_;
  std::filesystem::path bin_;
  int port_ = 0;
  bool running_ = false;
  std::string problem_;
};

}  // namespace zt::test
