#include "score-server/PgPool.h"

#include <libpq-fe.h>

#include <algorithm>
#include <utility>

#include "score-server/ScoreBackend.h"

namespace scoreserver {

namespace {

using Clock = std::chrono::steady_clock;

// How long a request may wait for a busy pool before it is answered 503.
constexpr std::chrono::milliseconds kBorrowWait{2000};
// How long a failed connection attempt stands for every request before the next attempt.
constexpr std::chrono::milliseconds kRetryAfterFailure{250};

}  // namespace

PGconn* connectPg(const PgConnectionInfo& info, std::string& problem) {
  // Values before "dbname" are defaults the address may override; the address is expanded there.
  // Keep-alives find a connection whose peer vanished without closing it (a host gone, a cable).
  const char* keywords[] = {"connect_timeout",  "application_name", "client_encoding",     "keepalives",
                            "keepalives_idle",  "keepalives_interval", "keepalives_count", "dbname",
                            nullptr};
  const char* values[] = {"5", "zantor-score-server", "UTF8", "1", "10", "5", "3", info.url.c_str(), nullptr};
  PGconn* connection = PQconnectdbParams(keywords, values, 1);
  if (connection && PQstatus(connection) == CONNECTION_OK) return connection;
  problem = connection ? oneLinePgMessage(PQerrorMessage(connection)) : "out of memory";
  PQfinish(connection);
  return nullptr;
}

PgPool::Lease::Lease(Lease&& other) noexcept
    : pool_(other.pool_), connection_(std::exchange(other.connection_, nullptr)), broken_(other.broken_) {}

PgPool::Lease::~Lease() {
  // A connection left inside a transaction (a statement failed halfway) is not handed on.
  if (connection_)
    pool_->giveBack(connection_, broken_ || PQstatus(connection_) != CONNECTION_OK ||
                                     PQtransactionStatus(connection_) != PQTRANS_IDLE);
}

PgPool::PgPool(PgConnectionInfo info, std::size_t size) : info_(std::move(info)), size_(std::max<std::size_t>(size, 1)) {}

PgPool::~PgPool() {
  for (PGconn* connection : idle_) PQfinish(connection);
}

PgPool::Lease PgPool::borrow() {
  std::unique_lock lock(mutex_);
  const auto deadline = Clock::now() + kBorrowWait;
  while (idle_.empty() && open_ >= size_) {
    if (returned_.wait_until(lock, deadline) == std::cv_status::timeout && idle_.empty() && open_ >= size_)
      throw StoreUnavailable("score database " + info_.label + ": every pooled connection is busy");
  }
  if (!idle_.empty()) {
    PGconn* connection = idle_.back();
    idle_.pop_back();
    return Lease(*this, connection);
  }
  if (Clock::now() - lastFailure_ < kRetryAfterFailure)
    throw StoreUnavailable("score database " + info_.label + ": " + lastProblem_);
  ++open_;
  lock.unlock();
  std::string problem;
  PGconn* connection = connectPg(info_, problem);
  lock.lock();
  if (!connection) {
    --open_;
    lastFailure_ = Clock::now();
    lastProblem_ = problem;
    returned_.notify_one();
    throw StoreUnavailable("score database " + info_.label + ": " + problem);
  }
  return Lease(*this, connection);
}

void PgPool::giveBack(PGconn* connection, bool broken) {
  {
    std::lock_guard lock(mutex_);
    if (broken) {
      --open_;
    } else {
      idle_.push_back(connection);
      connection = nullptr;
    }
  }
  PQfinish(connection);
  returned_.notify_one();
}

void PgPool::dropIdle() {
  std::vector<PGconn*> dead;
  {
    std::lock_guard lock(mutex_);
    dead.swap(idle_);
    open_ -= dead.size();
  }
  for (PGconn* connection : dead) PQfinish(connection);
  returned_.notify_all();
}

}  // namespace scoreserver
