// The score server shared out fairly: a flood of reconnecting clients from one address does not
// keep another address from being answered, and slow connections from one address do not lock out
// a quick client arriving from the same address.
#include "score-server/ScoreServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/RawHttp.h"
#include "support/ReconnectFlood.h"
#include "support/TestEngine.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using rawhttp::readAnswer;
using rawhttp::ReconnectFlood;
using rawhttp::sendAll;
using rawhttp::statusOf;
using scoreserver::ScoreServer;
using scoreserver::ScoreStore;
using scoreserver::ServerLimits;

class ScoreServerFairness : public ::testing::Test {
 protected:
  void start(ServerLimits limits = {}, ScoreServer::RequestLog log = {}) {
    store_ = std::make_unique<ScoreStore>((dir_.path() / "scores.db").string());
    server_ = std::make_unique<ScoreServer>(*store_, "k3y9", std::move(log), limits);
    port_ = server_->bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override { stopServer(); }
  void stopServer() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
  }
  /// One list request on a connection of its own from `source`: its status, or -1 with no answer
  /// within `timeout`.
  int listStatus(const std::string& source, std::chrono::milliseconds timeout = 5000ms,
                 const std::string& request = rawhttp::kListRequest) {
    int fd = rawhttp::connectFrom(port_, source, timeout);
    int status = fd >= 0 && sendAll(fd, request) ? statusOf(readAnswer(fd)) : -1;
    if (fd >= 0) close(fd);
    return status == 0 ? -1 : status;
  }

  zt::test::TempDir dir_;
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<ScoreServer> server_;
  std::thread thread_;
  int port_ = -1;
};

TEST_F(ScoreServerFairness, AReconnectFloodFromOneAddressLeavesAnotherAnswered) {
  std::atomic<long> refusalLines{0};
  std::atomic<long> lines{0};
  start({}, [&](std::string_view line) {
    ++lines;
    if (line.rfind("refused ", 0) == 0) ++refusalLines;
  });
  const auto began = Clock::now();
  std::optional<ReconnectFlood> flood(std::in_place, port_, 2, 128);
  // The flood is under way once the server has closed some of its connections (beyond the
  // address's 32, each new one is refused or displaces an older one).
  const auto floodDeadline = Clock::now() + 10s;
  while (flood->reconnects() < 500 && Clock::now() < floodDeadline) std::this_thread::sleep_for(5ms);
  ASSERT_GE(flood->reconnects(), 500) << "the flood did not get going";

  // A client elsewhere asks for the list on a new connection each time, as curl does. A server
  // that accepted until no connection was waiting would never get to it: the flood reconnects
  // faster than that.
  std::vector<std::chrono::microseconds> times;
  const auto giveUp = Clock::now() + 20s;
  while (times.size() < 200 && Clock::now() < giveUp) {
    const auto begin = Clock::now();
    const int status = listStatus("127.0.0.2", 2000ms);
    ASSERT_EQ(status, 200) << "request " << times.size() << " from another address, " << flood->reconnects()
                           << " reconnects so far";
    times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin));
  }
  ASSERT_EQ(times.size(), 200u);
  // The wait is the flood's connections ahead in the listen queue, each served in turn: about
  // 10 ms in a release build (bench/ScoreServerBench.cpp measures it against 50 ms), a few
  // times that with the sanitizers on a busy machine; the bound leaves room for both.
  std::sort(times.begin(), times.end());
  const auto p99 = times[times.size() * 99 / 100 - 1];
  EXPECT_LT(p99, 250ms) << "median " << times[times.size() / 2].count() << " us, p99 " << p99.count() << " us";

  // Thousands of refusals, and the log has a line a second for them, not a line each.
  const long refusals = flood->reconnects();
  flood.reset();
  stopServer();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began).count();
  EXPECT_GE(refusalLines, 1);
  EXPECT_LE(refusalLines, seconds + 2) << refusals << " refusals";
  EXPECT_LT(lines - refusalLines, refusals) << "the refusals have lines of their own";
}

/// `count` connections from `source` that each send a request head a byte at a time and never
/// finish it; one the server closes comes back at once, as a slowloris client does.
class SlowClients {
 public:
  SlowClients(int port, const std::string& source, int count, std::string head)
      : port_(port), source_(source), head_(std::move(head)) {
    for (int i = 0; i < count; ++i) fds_.push_back(open());
    thread_ = std::thread([this] {
      while (!stop_) {
        for (int& fd : fds_) {
          if (fd < 0 || send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1 || closed(fd)) {
            if (fd >= 0) close(fd);
            fd = open();
            ++reopened_;
          }
        }
        std::this_thread::sleep_for(50ms);
      }
    });
  }
  ~SlowClients() {
    stop_ = true;
    thread_.join();
    for (int fd : fds_)
      if (fd >= 0) close(fd);
  }
  /// How many connections the server has closed so far (each one reopened).
  long reopened() const { return reopened_; }

 private:
  static bool closed(int fd) {
    char buffer[512];
    ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN);
  }
  int open() {
    int fd = rawhttp::connectFrom(port_, source_);
    if (fd >= 0) send(fd, head_.data(), head_.size(), MSG_NOSIGNAL);
    return fd;
  }

  int port_;
  std::string source_;
  std::string head_;
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::atomic<long> reopened_{0};
  std::thread thread_;
};

TEST_F(ScoreServerFairness, FiftySlowClientsDoNotLockOutAQuickClientOfTheirAddress) {
  struct Case {
    const char* what;
    bool throughProxy;
  };
  for (const Case& c : {Case{"from one address", false}, Case{"through a trusted proxy", true}}) {
    SCOPED_TRACE(c.what);
    ServerLimits limits;
    // A reverse proxy on this machine passes every client on from 127.0.0.1.
    if (c.throughProxy) limits.proxies.addresses = {"127.0.0.1"};
    start(limits);
    const std::string forwarded = c.throughProxy ? "X-Forwarded-For: 198.51.100.9\r\n" : "";
    SlowClients slow(port_, "127.0.0.1", 50, "GET /raravovi-score/display.php HTTP/1.1\r\n" + forwarded + "X-Slow: ");
    std::this_thread::sleep_for(200ms);
    // More slow connections than the address's cap of 32: a quick client of the same address still
    // gets its turn, each time.
    const std::string quick = std::string("GET /raravovi-score/display.php HTTP/1.1\r\n") +
                              (c.throughProxy ? "X-Forwarded-For: 203.0.113.7\r\n" : "") + "\r\n";
    for (int i = 0; i < 20; ++i) EXPECT_EQ(listStatus("127.0.0.1", 5000ms, quick), 200) << "request " << i;
    stopServer();
  }
}

}  // namespace
