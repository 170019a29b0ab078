// The score server under hostile clients: oversized requests are refused at once, slow clients
// and uploads never keep others from being answered, connections per address and requests per
// connection are bounded, and the listen queue takes a crowd arriving at once.
#include "score-server/ScoreServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/RawHttp.h"
#include "support/TestEngine.h"

namespace {

using namespace std::chrono_literals;
using scoreserver::ScoreServer;
using scoreserver::ScoreStore;
using scoreserver::ServerLimits;

using rawhttp::readAnswer;
using rawhttp::sendAll;
using rawhttp::statusOf;
constexpr const char* kList = rawhttp::kListRequest;

int connectTo(int port, const std::string& source = "127.0.0.1") { return rawhttp::connectFrom(port, source); }

/// Whether the server has closed `fd` (a read sees the end, not a timeout).
bool closedByServer(int fd) {
  char c;
  return recv(fd, &c, 1, 0) == 0;
}

class ScoreServerLimits : public ::testing::Test {
 protected:
  /// Binds a server with `limits`, and serves unless `serve` is false (it then only listens).
  void start(ServerLimits limits = {}, bool serve = true) {
    store_ = std::make_unique<ScoreStore>((dir_.path() / "scores.db").string());
    server_ = std::make_unique<ScoreServer>(*store_, "k3y9", ScoreServer::RequestLog{}, limits);
    port_ = server_->bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    if (serve) thread_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
  }
  int listStatus(const std::string& source = "127.0.0.1") {
    int fd = connectTo(port_, source);
    int status = fd >= 0 && sendAll(fd, kList) ? statusOf(readAnswer(fd)) : -1;
    if (fd >= 0) close(fd);
    return status;
  }

  zt::test::TempDir dir_;
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<ScoreServer> server_;
  std::thread thread_;
  int port_ = -1;
};

TEST_F(ScoreServerLimits, OversizedRequestsAreRefusedWithoutWaitingForThem) {
  start();
  std::string manyFields;
  for (int i = 0; i < 100; ++i) manyFields += "X-Field-" + std::to_string(i) + ": v\r\n";
  const std::pair<std::string, int> cases[] = {
      // A 1 GB body is refused from its head alone; none of it is sent.
      {"GET /raravovi-score/display.php HTTP/1.1\r\nHost: s\r\nContent-Length: 1073741824\r\n\r\n", 413},
      {"GET /raravovi-score/display.php HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
      {"GET /raravovi-score/display.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
      {"GET /raravovi-score/display.php?limit=" + std::string(9000, '1') + " HTTP/1.1\r\n\r\n", 414},
      {"GET /raravovi-score/display.php HTTP/1.1\r\nX-Big: " + std::string(9000, 'b') + "\r\n\r\n", 431},
      {"GET /raravovi-score/display.php HTTP/1.1\r\n" + manyFields + "\r\n", 431},
  };
  for (const auto& [request, status] : cases) {
    int fd = connectTo(port_);
    ASSERT_TRUE(sendAll(fd, request));
    std::string answer = readAnswer(fd);
    EXPECT_EQ(statusOf(answer), status) << request.substr(0, 80);
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
    EXPECT_TRUE(closedByServer(fd)) << request.substr(0, 80);
    close(fd);
  }
  // A small body is read and the request answered.
  int fd = connectTo(port_);
  ASSERT_TRUE(sendAll(fd, "GET /raravovi-score/display.php HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello"));
  EXPECT_EQ(statusOf(readAnswer(fd)), 200);
  close(fd);
}

TEST_F(ScoreServerLimits, SlowClientsAndAnUploadDoNotKeepOthersWaiting) {
  ServerLimits limits;
  limits.requestTimeout = 500ms;
  start(limits);
  // Forty clients, each from an address of its own, send a request a byte at a time.
  std::vector<int> slow;
  for (int i = 0; i < 40; ++i) {
    int fd = connectTo(port_, "127.0.0." + std::to_string(10 + i));
    ASSERT_GE(fd, 0);
    slow.push_back(fd);
  }
  for (int fd : slow) sendAll(fd, "GET /raravovi-score/display.php HTTP/1.1\r\nX-Slow: ");
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    while (!stop) {
      for (int fd : slow) send(fd, "a", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(20ms);
    }
  });
  // And one uploads a body of a gigabyte as fast as it can.
  std::thread upload([&] {
    int fd = connectTo(port_, "127.0.0.200");
    sendAll(fd, "GET /raravovi-score/display.php HTTP/1.1\r\nContent-Length: 1073741824\r\n\r\n");
    std::string chunk(65536, 'u');
    for (int i = 0; i < 16384 && !stop && sendAll(fd, chunk); ++i) {
    }
    close(fd);
  });
  std::this_thread::sleep_for(50ms);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(listStatus(), 200) << "request " << i;
  // The slow requests run out of time: each is told so and closed.
  for (int fd : slow) {
    EXPECT_EQ(statusOf(readAnswer(fd)), 408);
    EXPECT_TRUE(closedByServer(fd));
  }
  stop = true;
  trickle.join();
  upload.join();
  for (int fd : slow) close(fd);
}

TEST_F(ScoreServerLimits, ConnectionsPerClientAddressAreCapped) {
  ServerLimits limits;
  limits.maxConnectionsPerClient = 4;
  start(limits);
  std::vector<int> idle;
  for (int i = 0; i < 4; ++i) idle.push_back(connectTo(port_));
  // The address is at its cap: a fifth connection takes the place of the one that has waited
  // longest for a request, and is served.
  EXPECT_EQ(listStatus(), 200);
  EXPECT_TRUE(closedByServer(idle.front()));
  for (size_t i = 1; i < idle.size(); ++i) {
    ASSERT_TRUE(sendAll(idle[i], kList));
    EXPECT_EQ(statusOf(readAnswer(idle[i])), 200) << "connection " << i;
  }
  for (int fd : idle) close(fd);
}

TEST(HttpServerCap, ConnectionsBeingServedAreNeverDisplaced) {
  // A handler that holds every request until told to go on.
  std::mutex mutex;
  std::condition_variable released;
  bool go = false;
  ServerLimits limits;
  limits.maxConnectionsPerClient = 4;
  limits.workers = 4;
  scoreserver::HttpServer server(
      [&](const scoreserver::Request&) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return go; });
        return scoreserver::Response{200, "done\n", {}};
      },
      limits);
  const int port = server.bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.run(); });
  std::vector<int> busy;
  for (int i = 0; i < 4; ++i) {
    busy.push_back(connectTo(port));
    ASSERT_TRUE(sendAll(busy.back(), kList));
  }
  std::this_thread::sleep_for(100ms);
  // All four are being served: a fifth is refused, and the four keep their answers.
  int fifth = connectTo(port);
  std::string refused = readAnswer(fifth);
  EXPECT_EQ(statusOf(refused), 429) << refused;
  EXPECT_NE(refused.find("Retry-After: 1"), std::string::npos) << refused;
  close(fifth);
  {
    std::lock_guard lock(mutex);
    go = true;
  }
  released.notify_all();
  for (int fd : busy) {
    EXPECT_EQ(statusOf(readAnswer(fd)), 200);
    close(fd);
  }
  server.stop();
  serving.join();
}

TEST_F(ScoreServerLimits, KeepAliveIsBoundedInRequestsAndIdleTime) {
  ServerLimits limits;
  limits.maxRequestsPerConnection = 3;
  limits.idleTimeout = 200ms;
  start(limits);
  int fd = connectTo(port_);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(sendAll(fd, kList));
    std::string answer = readAnswer(fd);
    EXPECT_EQ(statusOf(answer), 200);
    EXPECT_NE(answer.find(i < 3 ? "Connection: keep-alive" : "Connection: close"), std::string::npos) << i;
  }
  EXPECT_TRUE(closedByServer(fd));
  close(fd);
  // A connection that sends nothing is closed once it has idled too long.
  int idle = connectTo(port_);
  EXPECT_TRUE(closedByServer(idle));
  close(idle);
}

TEST_F(ScoreServerLimits, TheListenQueueTakesACrowdArrivingAtOnce) {
  // Nobody accepts: every handshake must complete in the listen queue alone.
  start({}, false);
  const int crowd = std::min(500, scoreserver::HttpServer::systemMaxBacklog());
  std::vector<int> fds;
  for (int i = 0; i < crowd; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port_));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    fds.push_back(fd);
  }
  // A dropped handshake is retried only after a second; one that completed did so at once.
  int connected = 0;
  const auto deadline = std::chrono::steady_clock::now() + 500ms;
  for (int fd : fds) {
    pollfd p{fd, POLLOUT, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    int error = 0;
    socklen_t length = sizeof error;
    if (poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) == 1 &&
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
      ++connected;
  }
  EXPECT_EQ(connected, crowd);
  for (int fd : fds) close(fd);
}

}  // namespace
