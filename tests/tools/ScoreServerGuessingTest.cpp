// Guessing the check value: wrong values from one client address are throttled, so the secret
// cannot be searched for over the network, while other addresses submit as before.
#include "score-server/ScoreServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/Md5.h"
#include "support/RawHttp.h"
#include "support/TestEngine.h"

namespace {

using rawhttp::readAnswer;
using rawhttp::sendAll;
using rawhttp::statusOf;
using scoreserver::ScoreServer;
using scoreserver::ScoreStore;
using scoreserver::ServerLimits;

constexpr const char* kSecret = "5f0c2a7e9d41b38c6e0a5b2f7d1c9e84";

std::string submission(const std::string& name, const std::string& score, const std::string& hash,
                       const std::string& forwardedFor = "") {
  return "GET /addscore.php?name=" + name + "&score=" + score + "&hash=" + hash + " HTTP/1.1\r\nHost: s\r\n" +
         (forwardedFor.empty() ? "" : "X-Forwarded-For: " + forwardedFor + "\r\n") + "\r\n";
}

std::string signedSubmission(const std::string& name, const std::string& score, const std::string& forwardedFor = "") {
  return submission(name, score, zt::md5Hex(name + score + kSecret), forwardedFor);
}

std::string wrongHash(int guess) {
  char hash[33];
  std::snprintf(hash, sizeof hash, "%032x", guess);
  return hash;
}

class ScoreServerGuessing : public ::testing::Test {
 protected:
  void SetUp() override {
    // A reverse proxy on 127.0.0.1 names the client; 127.0.0.2 and 127.0.0.3 are clients of
    // their own.
    ServerLimits limits;
    limits.proxies.addresses = {"127.0.0.1"};
    store_ = std::make_unique<ScoreStore>((dir_.path() / "scores.db").string());
    server_ = std::make_unique<ScoreServer>(*store_, kSecret, ScoreServer::RequestLog{}, limits);
    port_ = server_->bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    server_->stop();
    thread_.join();
  }
  /// The answer to `request` sent from `source` on a connection of its own.
  std::string ask(const std::string& source, const std::string& request) {
    int fd = rawhttp::connectFrom(port_, source);
    std::string answer = fd >= 0 && sendAll(fd, request) ? readAnswer(fd) : std::string();
    if (fd >= 0) close(fd);
    return answer;
  }

  zt::test::TempDir dir_;
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<ScoreServer> server_;
  std::thread thread_;
  int port_ = -1;
};

TEST_F(ScoreServerGuessing, WrongCheckValuesAreThrottledPerAddress) {
  // A guesser tries one check value after another from one address.
  int forbidden = 0;
  int throttled = 0;
  for (int guess = 0; guess < 40; ++guess) {
    const int status = statusOf(ask("127.0.0.2", submission("eve", "9999", wrongHash(guess))));
    if (status == 403) ++forbidden;
    if (status == 429) ++throttled;
    EXPECT_TRUE(status == 403 || status == 429) << status;
    EXPECT_FALSE(status == 403 && throttled > 0) << "a wrong value was checked again after throttling began";
  }
  EXPECT_GE(forbidden, 1);
  EXPECT_LE(forbidden, 10) << "wrong values are checked without limit";
  // While throttled, even the right value is not looked at: the answer says nothing of a guess.
  const std::string refused = ask("127.0.0.2", signedSubmission("eve", "9999"));
  EXPECT_EQ(statusOf(refused), 429) << refused;
  EXPECT_NE(refused.find("Retry-After: "), std::string::npos) << refused;
  // Another address, and another player, submit as before.
  EXPECT_EQ(statusOf(ask("127.0.0.3", signedSubmission("ann", "42"))), 200);
  EXPECT_EQ(statusOf(ask("127.0.0.3", signedSubmission("ann", "43"))), 200);
  const std::string list = ask("127.0.0.3", rawhttp::kListRequest);
  EXPECT_NE(list.find("\r\n\r\nann\t43\nann\t42\n"), std::string::npos) << list;
}

TEST_F(ScoreServerGuessing, ATrustedProxysClientsAreThrottledEachByItsOwnAddress) {
  // Through the proxy, the guesser is the address it forwards.
  for (int guess = 0; guess < 20; ++guess)
    ask("127.0.0.1", submission("eve", "1", wrongHash(guess), "10.0.0.1, 198.51.100.1"));
  EXPECT_EQ(statusOf(ask("127.0.0.1", signedSubmission("eve", "1", "198.51.100.1"))), 429);
  // The proxy's other clients, and a client that names the guesser's address itself, are not held.
  EXPECT_EQ(statusOf(ask("127.0.0.1", signedSubmission("ann", "42", "198.51.100.2"))), 200);
  EXPECT_EQ(statusOf(ask("127.0.0.1", signedSubmission("ann", "43", "198.51.100.1, 198.51.100.2"))), 200);
  EXPECT_EQ(statusOf(ask("127.0.0.3", signedSubmission("bob", "7", "198.51.100.1"))), 200);
  // A client that is no trusted proxy cannot pass itself off as others to go on guessing.
  for (int guess = 0; guess < 20; ++guess)
    ask("127.0.0.2", submission("eve", "1", wrongHash(guess), "192.0.2." + std::to_string(guess)));
  EXPECT_EQ(statusOf(ask("127.0.0.2", signedSubmission("eve", "1", "192.0.2.99"))), 429);
}

}  // namespace
