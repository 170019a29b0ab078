/*
 * Keeps one connection LISTENing on a thread of its own and turns what it hears into either
 * waiting rows or a moved stamp. run() connects, polls and hands each payload to heard(); other
 * threads read the results through takeChanges() and stamp(). changes_ is guarded by
 * changesMutex_, while listening_, count_ and stop_ are atomics.
 */
#include "score-server/PgListener.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <string>

#include "score-server/PgPool.h"

namespace scoreserver {

namespace {
// How often a lost connection is tried again.
constexpr int kReconnectMs = 200;
// Rows waiting beyond this many mean nobody is taking them: the list is read again instead.
constexpr std::size_t kMaxWaitingRows = 10000;
}  // namespace

std::string changedRowsText(const std::vector<StoredRow>& rows) {
  nlohmann::json list = nlohmann::json::array();
  // One row comes out as [7,1200,true,"Ann"], the order parseChangedRows() reads back.
  for (const StoredRow& r : rows) list.push_back({r.id, r.row.score, r.row.proven, r.row.name});
  return list.dump();
}

std::optional<std::vector<StoredRow>> parseChangedRows(const std::string& text) {
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_array()) return std::nullopt;
  std::vector<StoredRow> rows;
  for (const auto& r : list) {
    // get() throws on a wrong type, so each field is checked first; one bad row discards the whole
    // text.
    if (!r.is_array() || r.size() != 4 || !r[0].is_number_integer() || !r[1].is_number_integer() ||
        !r[2].is_boolean() || !r[3].is_string())
      return std::nullopt;
    rows.push_back(StoredRow{r[0].get<std::int64_t>(), ScoreRow{r[3].get<std::string>(), r[1].get<std::int32_t>(), r[2].get<bool>()}});
  }
  return rows;
}

std::vector<StoredRow> PgListener::takeChanges() {
  std::lock_guard lock(changesMutex_);
  std::vector<StoredRow> taken;
  taken.swap(changes_);
  return taken;
}

void PgListener::heard(const char* payload) {
  std::optional<std::vector<StoredRow>> rows = payload && *payload ? parseChangedRows(payload) : std::nullopt;
  std::lock_guard lock(changesMutex_);
  // With 9990 rows waiting, 20 more would make 10010: all of them are dropped and the stamp moves.
  if (!rows || changes_.size() + rows->size() > kMaxWaitingRows) {
    // The rows are not known here: whoever keeps a list reads it again.
    changes_.clear();
    count_.fetch_add(1);
    return;
  }
  changes_.insert(changes_.end(), rows->begin(), rows->end());
}

PgListener::PgListener(PgConnectionInfo info, std::function<void()> lost)
    : info_(std::move(info)), lost_(std::move(lost)), wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  thread_ = std::thread([this] { run(); });
}

PgListener::~PgListener() {
  stop_ = true;
  std::uint64_t one = 1;
  // Wakes the poll in run() or pause(), so the join does not wait out its timeout; the descriptor
  // is closed only after the thread has ended.
  [[maybe_unused]] ssize_t written = ::write(wakeFd_, &one, sizeof one);
  thread_.join();
  ::close(wakeFd_);
}

std::optional<std::uint64_t> PgListener::stamp() const {
  if (!listening_) return std::nullopt;
  return count_.load();
}

bool PgListener::pause(int milliseconds) {
  // Nothing reads the eventfd, so once the destructor has written to it each later poll returns at
  // once.
  pollfd wake{wakeFd_, POLLIN, 0};
  ::poll(&wake, 1, milliseconds);
  return !stop_;
}

void PgListener::run() {
  const std::string listen = std::string("LISTEN ") + kScoresChannel;
  PGconn* connection = nullptr;
  while (!stop_) {
    if (!connection) {
      std::string problem;
      connection = connectPg(info_, problem);
      if (connection) {
        PGresult* result = PQexec(connection, listen.c_str());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!ok) {
          PQfinish(connection);
          connection = nullptr;
        }
      }
      if (!connection) {
        pause(kReconnectMs);
        continue;
      }
      // Whatever was committed while no one listened is behind the new stamp.
      count_.fetch_add(1);
      // Set after the LISTEN and the new stamp, so stamp() never gives the value from before the
      // gap.
      listening_ = true;
    }
    pollfd watched[2] = {{PQsocket(connection), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    ::poll(watched, 2, 1000);
    bool alive = PQstatus(connection) == CONNECTION_OK;
    if (alive && (watched[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      alive = PQconsumeInput(connection) == 1;
      // Drained even when the read failed, so rows received before the break still count.
      while (PGnotify* notification = PQnotifies(connection)) {
        heard(notification->extra);
        PQfreemem(notification);
      }
      alive = alive && PQstatus(connection) == CONNECTION_OK;
    }
    if (!alive) {
      // Cleared first, so stamp() gives nothing until the next LISTEN succeeds.
      listening_ = false;
      count_.fetch_add(1);
      PQfinish(connection);
      connection = nullptr;
      if (lost_) lost_();
    }
  }
  PQfinish(connection);
}

}  // namespace scoreserver
