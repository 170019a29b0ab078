#pragma once
// HTTP/1.1 spoken by hand over loopback sockets, for tests and benchmarks that must control every
// byte and every connection: where a request comes from, how fast it is sent, when it stops.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace rawhttp {

/// The score list request.
inline constexpr const char* kListRequest = "GET /raravovi-score/display.php HTTP/1.1\r\nHost: scores\r\n\r\n";

/// A blocking connection to 127.0.0.1:`port` from the loopback address `source` (any 127.x.y.z is
/// this machine), whose reads give up after `timeout`, so a server that never answers fails a
/// test instead of hanging it. -1 when it cannot connect.
inline int connectFrom(int port, const std::string& source = "127.0.0.1",
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  timeval tv{static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // The port is left to connect(), which may reuse one whose old connection to elsewhere is in
  // TIME_WAIT; picked at bind() it may not, and a run of short connections from one address would
  // use up the ephemeral ports within a minute.
  ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

/// Sends all of `text`; false when the connection refused some of it.
inline bool sendAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

/// The length of the first complete answer at the start of `text` (head and the body its
/// Content-Length announces), or 0 while it is incomplete.
inline size_t answerLength(const std::string& text) {
  size_t headEnd = text.find("\r\n\r\n");
  if (headEnd == std::string::npos) return 0;
  size_t at = text.find("Content-Length: ");
  size_t length = at < headEnd ? std::stoul(text.substr(at + 16)) : 0;
  return text.size() >= headEnd + 4 + length ? headEnd + 4 + length : 0;
}

/// One answer read from `fd`; empty when the connection ended (or the read timed out) first.
inline std::string readAnswer(int fd) {
  std::string text;
  char buffer[4096];
  while (answerLength(text) == 0) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    text.append(buffer, static_cast<size_t>(n));
  }
  return text.substr(0, answerLength(text));
}

/// The status code of an answer ("HTTP/1.1 200 OK": 200), or 0 for none.
inline int statusOf(const std::string& answer) { return answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0; }

}  // namespace rawhttp
