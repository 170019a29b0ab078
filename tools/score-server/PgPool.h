#pragma once
// A bounded pool of PostgreSQL connections: requests borrow one and give it back, so the database
// sees at most `size` connections from this server however many requests arrive. A connection that
// broke is dropped and a new one made on demand, so the server reconnects by itself once the
// database is back; while it is away, borrowing fails at once instead of every request waiting
// for its own failed connection.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "score-server/PgConnectionInfo.h"

typedef struct pg_conn PGconn;

namespace scoreserver {

/// A new connection to `info`'s database, or nullptr with libpq's reason (one line) in `problem`.
PGconn* connectPg(const PgConnectionInfo& info, std::string& problem);

class PgPool {
 public:
  /// One borrowed connection; given back when it goes, or dropped when marked broken.
  class Lease {
   public:
    Lease(PgPool& pool, PGconn* connection) : pool_(&pool), connection_(connection) {}
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    ~Lease();
    PGconn* get() const { return connection_; }
    /// The connection is not to be used again (it failed, or its state is unknown).
    void broken() { broken_ = true; }

   private:
    PgPool* pool_;
    PGconn* connection_;
    bool broken_ = false;
  };

  /// A pool of at most `size` connections to `info`'s database; none is made yet.
  PgPool(PgConnectionInfo info, std::size_t size);
  ~PgPool();
  PgPool(const PgPool&) = delete;
  PgPool& operator=(const PgPool&) = delete;

  /// A connection: an idle one, else a new one while fewer than `size` are open, else the first
  /// given back within a short wait. Throws StoreUnavailable when none can be had.
  Lease borrow();
  /// Closes every idle connection (the database went away, so they are all dead).
  void dropIdle();
  /// What the logs call the database.
  const std::string& label() const { return info_.label; }
  const PgConnectionInfo& info() const { return info_; }

 private:
  void giveBack(PGconn* connection, bool broken);

  PgConnectionInfo info_;
  std::size_t size_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<PGconn*> idle_;
  std::size_t open_ = 0;
  // After a failed connection attempt, borrowing fails at once for a moment with its reason.
  std::chrono::steady_clock::time_point lastFailure_{};
  std::string lastProblem_;
};

}  // namespace scoreserver
