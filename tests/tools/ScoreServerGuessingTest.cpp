// Guessing the check value: wrong values from one client address are throttled, so the secret
// cannot be searched for over the network, while other addresses submit as before. Both routes
// that check a value, the submission and the proof, share one throttle.
#include "score-server/ScoreServer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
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

std::string forwarded(const std::string& forwardedFor) {
  return forwardedFor.empty() ? "" : "X-Forwarded-For: " + forwardedFor + "\r\n";
}

/// A route that checks a name, a score and their check value, and the status it answers a right
/// value with.
struct Route {
  const char* name;
  std::string (*request)(const std::string& name, const std::string& score, const std::string& hash,
                         const std::string& forwardedFor);
  int checked;
};

std::string submission(const std::string& name, const std::string& score, const std::string& hash,
                       const std::string& forwardedFor) {
  return "GET /addscore.php?name=" + name + "&score=" + score + "&hash=" + hash + " HTTP/1.1\r\nHost: s\r\n" +
         forwarded(forwardedFor) + "\r\n";
}

std::string proof(const std::string& name, const std::string& score, const std::string& hash,
                  const std::string& forwardedFor) {
  const std::string body =
      nlohmann::json{{"name", name}, {"score", score}, {"hash", hash}, {"recording", "# seed 1\n"}}.dump();
  return "POST /proofs HTTP/1.1\r\nHost: s\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
         forwarded(forwardedFor) + "\r\n" + body;
}

// The fixture's game records no score, so a proof whose value is right is refused by its replay.
const Route kSubmission{"submission", submission, 200};
const Route kProof{"proof", proof, 422};

std::string wrongHash(int guess) {
  char hash[33];
  std::snprintf(hash, sizeof hash, "%032x", guess);
  return hash;
}

std::string rightHash(const std::string& name, const std::string& score) { return zt::md5Hex(name + score + kSecret); }

class ScoreServerGuessing : public ::testing::TestWithParam<Route> {
 protected:
  void SetUp() override {
    // A reverse proxy on 127.0.0.1 names the client; 127.0.0.2 and 127.0.0.3 are clients of
    // their own.
    ServerLimits limits;
    limits.proxies.addresses = {"127.0.0.1"};
    ::chmod(game_.path().c_str(), 0755);
    const auto game = game_.path() / "zantor";
    std::ofstream(game) << "#!/bin/sh\nexit 0\n";
    ::chmod(game.c_str(), 0755);
    scoreserver::ReplayLimits replays;
    replays.game = game;
    store_ = std::make_unique<ScoreStore>((dir_.path() / "scores.db").string());
    server_ = std::make_unique<ScoreServer>(*store_, kSecret, ScoreServer::RequestLog{}, limits, replays);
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

  /// `route`'s request with the value `hash`, or the right one.
  std::string ask(const Route& route, const std::string& source, const std::string& name, const std::string& score,
                  const std::string& hash = "", const std::string& forwardedFor = "") {
    return ask(source, route.request(name, score, hash.empty() ? rightHash(name, score) : hash, forwardedFor));
  }

  zt::test::TempDir dir_;
  zt::test::TempDir game_;
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<ScoreServer> server_;
  std::thread thread_;
  int port_ = -1;
};

TEST_P(ScoreServerGuessing, WrongCheckValuesAreThrottledPerAddress) {
  const Route& route = GetParam();
  const Route& other = std::string(route.name) == kSubmission.name ? kProof : kSubmission;
  // A guesser tries one check value after another from one address.
  int forbidden = 0;
  int throttled = 0;
  for (int guess = 0; guess < 40; ++guess) {
    const int status = statusOf(ask(route, "127.0.0.2", "eve", "9999", wrongHash(guess)));
    if (status == 403) ++forbidden;
    if (status == 429) ++throttled;
    EXPECT_TRUE(status == 403 || status == 429) << status;
    EXPECT_FALSE(status == 403 && throttled > 0) << "a wrong value was checked again after throttling began";
  }
  EXPECT_GE(forbidden, 1);
  EXPECT_LE(forbidden, 10) << "wrong values are checked without limit";
  // While throttled, even the right value is not looked at, on either route: the answer says
  // nothing of a guess.
  for (const Route* either : {&route, &other}) {
    const std::string refused = ask(*either, "127.0.0.2", "eve", "9999");
    EXPECT_EQ(statusOf(refused), 429) << either->name << ": " << refused;
    EXPECT_NE(refused.find("Retry-After: "), std::string::npos) << refused;
  }
  // Another address, and another player, go on as before.
  EXPECT_EQ(statusOf(ask(route, "127.0.0.3", "ann", "42")), route.checked);
  EXPECT_EQ(statusOf(ask(kSubmission, "127.0.0.3", "ann", "43")), 200);
  const std::string list = ask("127.0.0.3", rawhttp::kListRequest);
  EXPECT_NE(list.find("\r\n\r\nann\t43\n"), std::string::npos) << list;
}

TEST_P(ScoreServerGuessing, ATrustedProxysClientsAreThrottledEachByItsOwnAddress) {
  const Route& route = GetParam();
  // Through the proxy, the guesser is the address it forwards.
  for (int guess = 0; guess < 20; ++guess)
    ask(route, "127.0.0.1", "eve", "1", wrongHash(guess), "10.0.0.1, 198.51.100.1");
  EXPECT_EQ(statusOf(ask(route, "127.0.0.1", "eve", "1", "", "198.51.100.1")), 429);
  // The proxy's other clients, and a client that names the guesser's address itself, are not held.
  EXPECT_EQ(statusOf(ask(route, "127.0.0.1", "ann", "42", "", "198.51.100.2")), route.checked);
  EXPECT_EQ(statusOf(ask(route, "127.0.0.1", "ann", "43", "", "198.51.100.1, 198.51.100.2")), route.checked);
  EXPECT_EQ(statusOf(ask(route, "127.0.0.3", "bob", "7", "", "198.51.100.1")), route.checked);
  // A client that is no trusted proxy cannot pass itself off as others to go on guessing.
  for (int guess = 0; guess < 20; ++guess)
    ask(route, "127.0.0.2", "eve", "1", wrongHash(guess), "192.0.2." + std::to_string(guess));
  EXPECT_EQ(statusOf(ask(route, "127.0.0.2", "eve", "1", "", "192.0.2.99")), 429);
}

INSTANTIATE_TEST_SUITE_P(BothRoutes, ScoreServerGuessing, ::testing::Values(kSubmission, kProof),
                         [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

}  // namespace
