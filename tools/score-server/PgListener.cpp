#include "score-server/PgListener.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <string>

#include "score-server/PgPool.h"

namespace scoreserver {

namespace {
// How often a lost connection is tried again.
constexpr int kReconnectMs = 200;
}  // namespace

PgListener::PgListener(PgConnectionInfo info, std::function<void()> lost)
    : info_(std::move(info)), lost_(std::move(lost)), wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  thread_ = std::thread([this] { run(); });
}

PgListener::~PgListener() {
  stop_ = true;
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(wakeFd_, &one, sizeof one);
  thread_.join();
  ::close(wakeFd_);
}

std::optional<std::uint64_t> PgListener::stamp() const {
  if (!listening_) return std::nullopt;
  return count_.load();
}

bool PgListener::pause(int milliseconds) {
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
      listening_ = true;
    }
    pollfd watched[2] = {{PQsocket(connection), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    ::poll(watched, 2, 1000);
    bool alive = PQstatus(connection) == CONNECTION_OK;
    if (alive && (watched[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      alive = PQconsumeInput(connection) == 1;
      while (PGnotify* notification = PQnotifies(connection)) {
        count_.fetch_add(1);
        PQfreemem(notification);
      }
      alive = alive && PQstatus(connection) == CONNECTION_OK;
    }
    if (!alive) {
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
