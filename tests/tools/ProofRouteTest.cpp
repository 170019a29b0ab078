// Proven scores: a real recording of a classic run, made by the built game with --record, sent to
// the proof route; the server replays it with the built game in its sandbox. Only a recording that
// replays to the score and name it came with marks the score; every other is refused with its
// reason and changes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/net/Md5.h"
#include "score-server/ScoreServer.h"
#include "support/IdleRunRecording.h"
#include "support/RawHttp.h"
#include "support/ReplayableGame.h"
#include "support/TestEngine.h"

namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// The server under test is built with this same value, so a body hashed with any other is answered
// with 403.
constexpr const char* kSecret = "k3y9";
/// A recording of an idle classic run whose score, 0, is entered as "Zed42".
const std::string& recording() { return zt::test::idleRunRecording(); }

// The score is text because it is hashed as it is sent: for "Zed42" and "0" the hash is the MD5 of
// "Zed420k3y9". The recording is not part of the hash, so a test can damage it and still get past
// the check value to the checks of the recording itself. Another `secret` makes a body whose hash
// does not match.
std::string proofBody(const std::string& name, const std::string& score, const std::string& text,
                      const std::string& secret = kSecret) {
  return json{{"name", name}, {"score", score}, {"hash", zt::md5Hex(name + score + secret)}, {"recording", text}}.dump();
}

// Runs a real server on a thread of its own, with its database in a temporary folder. A test calls
// one of the start methods first, since the store and the port exist only after that; it then
// posts over loopback and looks into the same store the server writes to.
class ProofRoute : public ::testing::Test {
 protected:
  // The port is bound before the thread starts, so it is known, and a failed bind leaves no thread
  // behind. The ASSERT returns from this method only, not from the test that called it.
  void start(scoreserver::ReplayLimits limits, scoreserver::ServerLimits serverLimits = {}) {
    store_ = std::make_unique<scoreserver::ScoreStore>((dir_.path() / "scores.db").string());
    server_ = std::make_unique<scoreserver::ScoreServer>(*store_, kSecret, scoreserver::ScoreServer::RequestLog{},
                                                         serverLimits, limits);
    // The server may report from its own thread while the test reads, so the text is guarded by
    // the mutex on both sides.
    server_->logProblemsTo([this](std::string_view line) {
      std::lock_guard lock(problemsMutex_);
      problems_ += std::string(line) + "\n";
    });
    // Port 0 lets the system choose a free one, so tests running side by side do not collide.
    port_ = server_->bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->run(); });
  }
  void startWithTheGame() {
    scoreserver::ReplayLimits limits;
    limits.game = zt::test::replayableGame();
    start(limits);
  }
  // Stopping comes first because the join waits for run() to return. Both checks matter when a
  // test failed before the server or its thread existed; a thread still joinable at destruction
  // would end the whole test program.
  void TearDown() override {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  /// The answer to a POST of `body` to the proof route (status line, head and body), sent through
  /// a proxy that names `forwardedFor` when that is given.
  std::string post(const std::string& body, const std::string& method = "POST", const std::string& forwardedFor = "") {
    int fd = rawhttp::connectFrom(port_, "127.0.0.1", std::chrono::seconds(120));
    std::string answer;
    const std::string forwarded = forwardedFor.empty() ? "" : "X-Forwarded-For: " + forwardedFor + "\r\n";
    // The answer stays empty when the request could not be sent.
    if (rawhttp::sendAll(fd, method +
                                 " /proofs HTTP/1.1\r\nHost: s\r\nContent-Type: application/json\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n" + forwarded + "\r\n" + body))
      answer = rawhttp::readAnswer(fd);
    ::close(fd);
    return answer;
  }

  // Returns a copy made under the lock, so the caller can search it while the server goes on
  // logging.
  std::string problems() {
    std::lock_guard lock(problemsMutex_);
    return problems_;
  }
  /// A stand-in for the game, any user may run it: `script` (after its #! line) in a folder of its own.
  std::filesystem::path standIn(const std::string& script) {
    const auto program = games_.path() / ("zantor" + std::to_string(standIns_++));
    // The stream is a temporary, closed at the end of this statement. Linux refuses to execute a
    // file that is still open for writing, so it must be closed before the server starts it.
    std::ofstream(program) << "#!/bin/sh\n" << script;
    ::chmod(games_.path().c_str(), 0755);
    ::chmod(program.c_str(), 0755);
    return program;
  }

  // Members are destroyed in reverse order: the server goes before the store it refers to, and
  // both go before the folder that holds the database.
  zt::test::TempDir dir_;
  zt::test::TempDir games_;
  int standIns_ = 0;
  std::mutex problemsMutex_;
  std::string problems_;
  std::unique_ptr<scoreserver::ScoreStore> store_;
  std::unique_ptr<scoreserver::ScoreServer> server_;
  std::thread thread_;
  int port_ = -1;
};

TEST_F(ProofRoute, ARecordingThatReplaysToItsScoreAndNameMarksThatScoreProven) {
  // The server refuses a recording without a seed line, so a recording that lacks it is caught
  // here and not as a puzzling 422 further down.
  ASSERT_THAT(recording(), HasSubstr("# seed 11"));
  startWithTheGame();
  // Two equal scores under one name, with another between them, show which one a proof picks. The
  // best list puts "other" first with 5, then the two zeros in the order they were added.
  store_->add("Zed42", 0);
  store_->add("other", 5);
  store_->add("Zed42", 0);
  const std::string answer = post(proofBody("Zed42", "0", recording()));
  ASSERT_EQ(rawhttp::statusOf(answer), 200) << answer;
  const auto rows = store_->best(10);
  ASSERT_EQ(rows.size(), 3u) << "a proof marks a stored score, it adds none";
  EXPECT_EQ(rows[0].name, "other");
  EXPECT_TRUE(rows[1].name == "Zed42" && rows[1].proven) << "the earlier of the two is marked";
  EXPECT_FALSE(rows[2].proven);
  // A proof with no score to mark stores its score, proven.
  EXPECT_EQ(rawhttp::statusOf(post(proofBody("Zed42", "0", recording()))), 200);
  // The first proof marked the earlier "Zed42" and the one before this the later, so this third
  // proof finds none left to mark and adds a row: three become four.
  EXPECT_EQ(rawhttp::statusOf(post(proofBody("Zed42", "0", recording()))), 200);
  EXPECT_EQ(store_->best(10).size(), 4u);
}

TEST_F(ProofRoute, EveryOtherRecordingIsRefusedWithItsReasonAndChangesNothing) {
  startWithTheGame();
  store_->add("Zed42", 0);
  // This row gives the "another score" case something it could wrongly mark: its hash is right for
  // 5, but the replay ends with 0.
  store_->add("Zed42", 5);
  // The status tells the kind of refusal: 400 for a body of the wrong form, 403 for the check
  // value, 413 for size, 422 for a recording that was read but proves nothing. In "not text" the
  // length 11 is given because the string holds a zero byte, at which it would otherwise end: nine
  // characters, the zero and a newline. "huge" adds 600 << 10, or 614400, characters.
  const struct {
    const char* what;
    std::string body;
    int status;
    const char* reason;
  } cases[] = {
      {"another score", proofBody("Zed42", "5", recording()), 422, "the replay ends with 0 for \"Zed42\", not 5"},
      {"another name", proofBody("Amy", "0", recording()), 422, "the replay ends with 0 for \"Zed42\""},
      {"a malformed line", proofBody("Zed42", "0", recording() + "12 frobnicate\n"), 422, "the recording is malformed"},
      {"no seed", proofBody("Zed42", "0", "10 key Return\n"), 422, "no \"# seed\" line"},
      {"too long to replay", proofBody("Zed42", "0", "# seed 1\n99999999 key Return\n"), 422,
       "longer than 288000 frames"},
      {"no run in it", proofBody("Zed42", "0", "# seed 1\n# scene game\n10 key Return\n"), 422, "recorded no score"},
      {"not text", proofBody("Zed42", "0", std::string("# seed 1\n\0\n", 11)), 422, "not text"},
      {"a wrong check value", proofBody("Zed42", "0", recording(), "nope"), 403, "hash does not match"},
      {"not JSON", "{\"name\":", 400, "JSON object"},
      {"no recording", json{{"name", "Zed42"}, {"score", "0"}, {"hash", "x"}}.dump(), 400, "\"recording\""},
      {"huge", proofBody("Zed42", "0", recording() + std::string(600 << 10, '#')), 413, "too large"},
  };
  for (const auto& c : cases) {
    const std::string answer = post(c.body);
    EXPECT_EQ(rawhttp::statusOf(answer), c.status) << c.what << ": " << answer;
    EXPECT_THAT(answer, HasSubstr(c.reason)) << c.what;
  }
  EXPECT_EQ(rawhttp::statusOf(post("", "GET")), 405);
  // Looked at once after all the cases, so a row added or marked by any of them shows here.
  const auto rows = store_->best(10);
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) EXPECT_FALSE(row.proven) << row.name << " " << row.score;
}

TEST_F(ProofRoute, AReplayThatTakesTooLongIsRefusedAndKilled) {
  scoreserver::ReplayLimits limits;
  limits.game = standIn("sleep 60\n");
  limits.sandbox.wallTime = std::chrono::seconds(1);
  start(limits);
  const auto sent = std::chrono::steady_clock::now();
  const std::string answer = post(proofBody("Zed42", "0", "# seed 1\n10 key Return\n"));
  EXPECT_EQ(rawhttp::statusOf(answer), 422) << answer;
  EXPECT_THAT(answer, HasSubstr("the replay took longer than 1 s"));
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10));
  EXPECT_TRUE(store_->best(10).empty());
}

TEST_F(ProofRoute, EachClientOfAProxyHasOneRecordingReplayedAtATime) {
  // The stand-in says it has started, then replays until the test lets it end.
  zt::test::TempDir signals;
  ::chmod(signals.path().c_str(), 0777);
  // The two files are the signals between test and script: the script creates the first, the test
  // the second. The folder is open to all users because the script need not run as the user who
  // runs the test.
  const auto started = signals.path() / "started";
  const auto release = signals.path() / "release";
  scoreserver::ReplayLimits limits;
  limits.game =
      standIn("touch '" + started.string() + "'\nwhile [ ! -e '" + release.string() + "' ]; do sleep 0.05; done\n");
  scoreserver::ServerLimits serverLimits;
  // All the connections come from 127.0.0.1. Only because that address is listed as a proxy does
  // the forwarded field count and make two clients out of them.
  serverLimits.proxies.addresses = {"127.0.0.1"};
  start(limits, serverLimits);
  const std::string body = proofBody("Zed42", "0", "# seed 1\n10 key Return\n");
  // Each is written by its own thread and read only after that thread is joined, so they need no
  // lock.
  std::string first, other;
  std::thread firstClient([&] { first = post(body, "POST", "198.51.100.1"); });
  // Waits up to 1200 times 50 ms, a minute, and goes on as soon as the file appears. Sending the
  // second request earlier could let it overtake the first.
  for (int i = 0; i < 1200 && !std::filesystem::exists(started); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(std::filesystem::exists(started)) << "the first recording was never replayed";
  // While its recording is replayed, the same client's next one is refused; another client's waits.
  const std::string again = post(body, "POST", "198.51.100.1");
  // The release file does not exist yet, so this answer can only have come while the first replay
  // was still running.
  EXPECT_EQ(rawhttp::statusOf(again), 429) << again;
  EXPECT_THAT(again, HasSubstr("already being replayed"));
  std::thread otherClient([&] { other = post(body, "POST", "198.51.100.2"); });
  // Gives the other client's request time to arrive while the first replay is still held. It must
  // wait its turn and not get the 429.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Creating the empty file ends the script's loop. It stays in place, so later replays end at
  // their first look.
  std::ofstream{release};
  firstClient.join();
  otherClient.join();
  // The script ends without a score, so 422 is what a completed replay gives here; it tells these
  // requests apart from the 429 of one turned away.
  EXPECT_EQ(rawhttp::statusOf(first), 422) << first;
  EXPECT_EQ(rawhttp::statusOf(other), 422) << other;
  EXPECT_THAT(other, HasSubstr("recorded no score"));
  // Once answered, the client may send its next.
  EXPECT_EQ(rawhttp::statusOf(post(body, "POST", "198.51.100.1")), 422);
}

TEST_F(ProofRoute, AGameThatCannotBeStartedIsA503AndALineForTheOperator) {
  scoreserver::ReplayLimits limits;
  // The script itself would succeed; it is the mode 0644 set next, without any execute bit, that
  // makes starting it fail, even for root.
  limits.game = standIn("exit 0\n");
  ::chmod(limits.game.c_str(), 0644);
  start(limits);
  const std::string answer = post(proofBody("Zed42", "0", "# seed 1\n10 key Return\n"));
  EXPECT_EQ(rawhttp::statusOf(answer), 503) << answer;
  EXPECT_THAT(answer, HasSubstr("the game could not be started for the replay"));
  EXPECT_THAT(answer, Not(HasSubstr(limits.game.string()))) << "the client is told nothing of the server's files";
  // The operator's line carries the path and the system's reason, both of which the answer to the
  // client leaves out.
  EXPECT_THAT(problems(), HasSubstr("replay: " + limits.game.string() +
                                    " could not be started: starting the game: Permission denied"));
  EXPECT_TRUE(store_->best(10).empty());
}

}  // namespace
