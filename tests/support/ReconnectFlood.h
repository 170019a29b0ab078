#pragma once
// What wrk does to a server from one address, spoken by hand over loopback for tests and
// benchmarks: many connections asking one request after another, each reconnecting at once
// whenever the server closes it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "support/RawHttp.h"

namespace rawhttp {

/// A non-blocking connection under way from `source` to 127.0.0.1:`port`; -1 when none could be
/// started.
inline int startConnect(int port, const char* source) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int on = 1;
  setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source, &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
    close(fd);
    return -1;
  }
  return fd;
}

/// What wrk does to a server from one address: `connections` connections each sending list
/// requests one after the other, and reconnecting at once whenever the server closes one. Runs
/// on `threads` threads until destroyed.
class ReconnectFlood {
 public:
  ReconnectFlood(int port, int threads, int connections) {
    for (int t = 0; t < threads; ++t)
      threads_.emplace_back([this, port, n = connections / threads] { flood(port, n); });
  }
  ~ReconnectFlood() {
    stop_ = true;
    for (auto& t : threads_) t.join();
  }
  /// Connections the server has closed so far (each one reconnected).
  long reconnects() const { return reconnects_; }

 private:
  void flood(int port, int count) {
    std::vector<pollfd> fds(static_cast<size_t>(count));
    std::vector<std::string> unsent(fds.size());
    auto open = [&](size_t i) {
      fds[i] = {startConnect(port, "127.0.0.1"), POLLOUT, 0};
      unsent[i] = rawhttp::kListRequest;
    };
    for (size_t i = 0; i < fds.size(); ++i) open(i);
    char buffer[4096];
    while (!stop_) {
      if (poll(fds.data(), fds.size(), 20) <= 0) continue;
      for (size_t i = 0; i < fds.size(); ++i) {
        pollfd& p = fds[i];
        if (p.fd < 0) {
          open(i);
          continue;
        }
        if (p.revents & POLLOUT) {
          ssize_t n = send(p.fd, unsent[i].data(), unsent[i].size(), MSG_NOSIGNAL);
          if (n > 0) unsent[i].erase(0, static_cast<size_t>(n));
          if (unsent[i].empty()) p.events = POLLIN;
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
          ssize_t n = recv(p.fd, buffer, sizeof buffer, 0);
          if (n > 0) {
            // An answer came: ask again on the same connection, as a kept-alive client does.
            unsent[i] = rawhttp::kListRequest;
            p.events = POLLOUT;
          } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            close(p.fd);
            ++reconnects_;
            open(i);
          }
        }
      }
    }
    for (const pollfd& p : fds)
      if (p.fd >= 0) close(p.fd);
  }

  std::atomic<bool> stop_{false};
  std::atomic<long> reconnects_{0};
  std::vector<std::thread> threads_;
};

}  // namespace rawhttp
