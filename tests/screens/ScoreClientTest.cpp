// The web score client: submissions checked by the real score server on loopback, list responses
// parsed into rows, and the score list panel's text.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <limits>
#include <thread>

#include "maze/GameManager.h"
#include "support/LoopbackHttpServer.h"
#include "platform/ui/Text.h"
#include "score-server/ScoreServer.h"
#include "screens/GameGUINavigation.h"
#include "screens/ScoreManager.h"
#include "screens/Scores.h"
#include "services/ConfiguredEngine.h"
#include "services/Drive.h"

namespace zt {
namespace {

using Row = std::pair<std::string, int32_t>;

// Copies the rows into plain pairs, so a whole list can be compared at once, order included.
std::vector<Row> rowsOf(const ScoreManager& manager) {
  std::vector<Row> out;
  for (auto& r : manager.rows()) out.emplace_back(r.name, r.score);
  return out;
}

/// The score server program's service, in this process on a free loopback port.
struct LocalScoreServer {
  // Binding happens before the thread starts, so the port is known and host() is usable as soon as
  // the constructor returns. Port 0 asks the system for a free one.
  explicit LocalScoreServer(const std::string& secret)
      : store((dir.path() / "scores.db").string()), server(store, secret) {
    port = server.bind("127.0.0.1", 0);
    thread = std::thread([this] { server.run(); });
  }
  ~LocalScoreServer() {
    // The stop must come before the join: the thread sits in run() and would otherwise never
    // finish.
    server.stop();
    thread.join();
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port); }

  // Members are built in this order and destroyed in reverse: the store keeps its file in the
  // directory, and the server works on the store.
  test::TempDir dir;
  scoreserver::ScoreStore store;
  scoreserver::ScoreServer server;
  int port = -1;
  std::thread thread;
};

/// A loopback port that was free a moment ago and has nothing listening on it.
int deadPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port stays 0 and the system picks one when binding. The call after it reads the
  // chosen port back, and closing the socket leaves that port without a listener.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // The socket call gives the port in network byte order, so it is converted before use as a
  // number.
  return ntohs(address.sin_port);
}

class AddScoreTest : public ::testing::Test {
 protected:
  // The assertion at the end leaves only this helper, not the calling test, which goes on with its
  // next line.
  void boot(const nlohmann::json& settings) {
    t = std::make_unique<test::ConfiguredEngine>(test::fixtureAssets("services"), settings);
    t->start("start");
    t->frames(1);
    gui = findComponent<GameGUINavigation>();
    ASSERT_NE(gui, nullptr);
  }
  // Matches the start of a line only, so "Error posting results: " finds a line whatever reason
  // follows it.
  bool logged(const std::string& prefix) const {
    for (auto& l : t->logs.lines)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // Runs the submission as a sequence and waits for either outcome, so a refusal ends the wait as
  // well; callers then check which it was. An outcome line already in the log would end the wait
  // at once, so use it once per engine.
  void submitAndWait(const std::string& name, int32_t score) {
    gui->startSequence(gui->AddScore(name, score));
    ASSERT_TRUE(
        test::runFramesUntil(*t->engine, [&] { return logged("SCORE POSTED!") || logged("Error posting results: "); }));
  }

  // Declared before the engine so that it outlives it and can still answer while the engine shuts
  // down.
  LocalScoreServer server{"k3y9"};
  std::unique_ptr<test::ConfiguredEngine> t;
  // Belongs to the scene, not to the fixture, and is no longer valid once that scene is left.
  GameGUINavigation* gui = nullptr;
};

TEST_F(AddScoreTest, AcceptedSubmissionEndsTheRunAndIsListedBestFirst) {
  boot({{"score.addHost", server.host()}, {"score.listHost", server.host()}, {"score.secretSuffix", "k3y9"}});
  // The values are all different from a fresh game's zeros where a reset is expected. Score and
  // level must return to 0, while the 2 lives must be left alone.
  GameManager::score = 4200;
  GameManager::Level = 3;
  GameManager::lives = 2;
  // An accepted submission has to start time again, since the score entry screen is reached with
  // the game stopped.
  setTimeScale(0);
  // The name holds a space and a plus sign, which must stay distinct when escaped: the space turns
  // into + and the plus into %2b. The list read at the end shows the server got the original name
  // back.
  submitAndWait("Pac Man+", -15);
  EXPECT_TRUE(t->logs.has("Name: Pac Man+ Escape: Pac+Man%2b"));
  EXPECT_TRUE(t->logs.has("SCORE POSTED!"));
  EXPECT_EQ(GameManager::score, 0);
  EXPECT_EQ(GameManager::Level, 0);
  EXPECT_EQ(GameManager::lives, 2);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(find("Game Manager"), nullptr);
  t->frames(1);
  EXPECT_EQ(t->engine->activeSceneName(), "scores");

  // The list request of the score list scene reads the service's rows back.
  gui = nullptr;
  // Added after the other score yet expected first, which shows that the list is ordered by score
  // and not by arrival.
  server.store.add("best", 900);
  auto* manager = findComponent<ScoreManager>();
  ASSERT_NE(manager, nullptr);
  manager->startSequence(manager->ReadScoresFromDB());
  ASSERT_TRUE(test::runFramesUntil(*t->engine, [&] { return manager->scoresRead(); }));
  EXPECT_EQ(rowsOf(*manager), (std::vector<Row>{{"best", 900}, {"Pac Man+", -15}}));
}

TEST_F(AddScoreTest, WrongCheckValueIsRefusedAndNothingChanges) {
  // The suffix differs from the server's, so the check value computed from it does not match and
  // the server answers 403.
  boot({{"score.addHost", server.host()}, {"score.secretSuffix", "nope"}});
  GameManager::score = 70;
  submitAndWait("ann", 70);
  EXPECT_TRUE(t->logs.has("Error posting results: 403 Forbidden"));
  EXPECT_FALSE(t->logs.has("SCORE POSTED!"));
  EXPECT_EQ(GameManager::score, 70);
  EXPECT_NE(find("Game Manager"), nullptr);
  // An accepted submission changes scene within this one frame, so a scene that is still the same
  // afterwards shows that none was requested.
  t->frames(1);
  EXPECT_EQ(t->engine->activeSceneName(), "start");
  EXPECT_TRUE(server.store.best(10).empty());
}

TEST_F(AddScoreTest, DeadServerIsLoggedAndTheGameRunsOn) {
  boot({{"score.addHost", "127.0.0.1:" + std::to_string(deadPort())}, {"score.secretSuffix", "k3y9"}});
  submitAndWait("ann", 5);
  EXPECT_TRUE(logged("Error posting results: "));
  // The frame counter must rise by exactly the frames run, so a dead server neither stops nor ends
  // the loop. At 60 frames a second, 130 frames last a little over the sequence's 2 seconds.
  int64_t before = t->engine->frame();
  t->frames(130);  // the sequence's 2 seconds pass; frames go on
  EXPECT_EQ(t->engine->frame(), before + 130);
  EXPECT_FALSE(t->engine->quitRequested());
  EXPECT_EQ(t->engine->activeSceneName(), "start");
}

TEST_F(AddScoreTest, WithoutASuffixNothingIsSentAndTheSecretNeverShows) {
  boot({{"score.addHost", server.host()}});
  // Started directly rather than through submitAndWait, because neither of the lines that helper
  // waits for is expected here.
  gui->startSequence(gui->AddScore("ann", 5));
  t->frames(5);
  EXPECT_EQ(t->logs.count("Score not submitted: no secret suffix is configured (score.secretSuffix)"), 1);
  // The line with the escaped name belongs to a real submission, so its absence shows that the
  // method gave up before that step.
  EXPECT_FALSE(logged("Name: "));
  EXPECT_TRUE(server.store.best(10).empty());
}

TEST_F(AddScoreTest, SubmissionLogNamesTheNameButNeverTheSuffix) {
  boot({{"score.addHost", server.host()}, {"score.secretSuffix", "k3y9"}});
  submitAndWait("x", 1);
  // Goes through the whole log, not just the submission's own lines, since the suffix could slip
  // out in another message.
  for (auto& line : t->logs.lines) EXPECT_EQ(line.find("k3y9"), std::string::npos) << line;
}

TEST(Md5Sum, LowercaseHexOfTheUtf8Bytes) {
  test::TestEngine t(test::fixtureAssets("services"));
  GameGUINavigation gui;
  EXPECT_EQ(gui.Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
  // This digest contains the byte 01, so it would come out too short if leading zeros were
  // dropped.
  EXPECT_EQ(gui.Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(gui.Md5Sum("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

// ---- The list side --------------------------------------------------------------------------

struct ListCase {
  // One server response and what must come of it. Rows and read are separate because a response
  // can fail halfway: the rows before the fault stay, while read remains false.
  const char* label;
  std::string body;
  std::vector<Row> rows;
  bool read;
};

TEST(ReadScoresFromDB, ParsesResponsesIntoRows) {
  // Fields are taken in pairs of name and number. "ann 42 bob" has three fields and gives no rows,
  // while a lone field becomes a row with -123. A bad number keeps the rows before it, so ann
  // stays and cid is never reached. 2147483648 is one above the 32-bit maximum and is refused.
  const ListCase cases[] = {
      {"lines", "ann\t42\nbob\t7\n", {{"ann", 42}, {"bob", 7}}, true},
      {"no final line feed", "ann\t42\nbob\t7", {{"ann", 42}, {"bob", 7}}, true},
      {"runs of separators", "\n\nann\t\t42\n\n", {{"ann", 42}}, true},
      {"single field", "solo", {{"solo", -123}}, false},
      {"odd fields", "ann\t42\nbob", {}, false},
      {"bad number stops there", "ann\t1\nbob\tx\ncid\t3\n", {{"ann", 1}}, false},
      {"out of range", "ann\t2147483648\n", {}, false},
      {"extremes",
       "lo\t-2147483648\nhi\t+2147483647\n",
       {{"lo", std::numeric_limits<int32_t>::min()}, {"hi", 2147483647}},
       true},
      {"CRLF", "ann\t42\r\nbob\t-7\r\n", {{"ann", 42}, {"bob", -7}}, true},
      {"carriage return before a tab stays in the name", "ann\r\t 5 \n", {{"ann\r", 5}}, true},
      {"empty", "", {}, true},
      {"separators only", "\n\t\n", {}, true},
  };
  for (const auto& c : cases) {
    httptest::LoopbackHttpServer http;
    std::string body = c.body;
    // The handler captures its own copy of the body, as it runs on the server's thread.
    http.server().Get("/raravovi-score/display.php",
                      [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); });
    std::string base = http.start();
    test::ConfiguredEngine t(test::fixtureAssets("services"), {{"score.listHost", base.substr(7)}});
    t.start("list");  // not the score list scene, whose display would replace the rows
    auto* manager = findComponent<ScoreManager>();
    ASSERT_NE(manager, nullptr);
    manager->startSequence(manager->ReadScoresFromDB());
    // Counted after the request is started, so lines logged earlier do not end the wait below.
    size_t logged = t.logs.lines.size();
    // Three signs can end the wait, because no single one fits all cases: a failed parse never
    // sets scoresRead, an empty list adds no rows, and a good one need not log anything.
    test::runFramesUntil(
        *t.engine, [&] { return manager->scoresRead() || !manager->rows().empty() || t.logs.lines.size() > logged; });
    t.frames(2);
    EXPECT_EQ(rowsOf(*manager), c.rows) << c.label;
    EXPECT_EQ(manager->scoresRead(), c.read) << c.label;
  }
}

TEST(ReadScoresFromDB, FailedRequestAddsAnErrorRowAndTheDisplayStillEndsUnavailable) {
  httptest::LoopbackHttpServer http;
  http.server().Get("/raravovi-score/display.php", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("down", "text/plain");
  });
  std::string base = http.start();
  test::ConfiguredEngine t(test::fixtureAssets("services"), {{"score.listHost", base.substr(7)}});
  // The score list scene is used here, so its display sequence runs alongside the request.
  t.start("scores");
  auto* manager = findComponent<ScoreManager>();
  manager->startSequence(manager->ReadScoresFromDB());
  ASSERT_TRUE(test::runFramesUntil(*t.engine, [&] { return !manager->rows().empty(); }));
  EXPECT_TRUE(t.logs.has("ERROR GETTING SCORES: 500 Internal Server Error"));
  // The error takes the place of a name and is paired with the fixed score 1234.
  EXPECT_EQ(rowsOf(*manager), (std::vector<Row>{{"500 Internal Server Error", 1234}}));
  EXPECT_FALSE(manager->scoresRead());
  // Enough frames for the display's four seconds to pass, even counted from here. The panel then
  // shows the unavailable row and not the error row.
  t.frames(241);
  EXPECT_EQ(find("Panel")->get<Text>()->text(), "999999\t\tDATABASE TEMPORARILY UNAVAILABLE\n");
}

TEST(ReadScoresFromDB, WithoutAUsableListHostTheErrorRowSaysWhyAndNamesTheSetting) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "no list host is configured (score.listHost)"},
      {"scores.example.org/x?y", "the configured list host was refused: score.listHost must be host or host:port"},
  };
  for (const auto& [host, error] : cases) {
    test::ConfiguredEngine t(test::fixtureAssets("services"), {{"score.listHost", host}});
    t.start("list");
    auto* manager = findComponent<ScoreManager>();
    ASSERT_NE(manager, nullptr);
    manager->startSequence(manager->ReadScoresFromDB());
    // One frame is enough, as the host is rejected before there is a response to wait for.
    t.frames(1);
    EXPECT_EQ(rowsOf(*manager), (std::vector<Row>{{error, 1234}})) << host;
    EXPECT_TRUE(t.logs.has(std::string("ERROR GETTING SCORES: ") + error)) << host;
  }
}

TEST(Scores, RendersOneLinePerRowWithThreeTabsBelow1000) {
  test::TestEngine t(test::fixtureAssets("services"), registerGameComponents);
  t.start("scores");
  auto* scores = findComponent<Scores>();
  // The tab count follows the value, not the width: 999 gets three tabs and 1000 two, while -123
  // gets three although it is as wide as 1000.
  scores->UpdateGUIText({{"nine", 999}, {"thousand", 1000}, {"solo", -123}});
  EXPECT_EQ(find("Panel")->get<Text>()->text(), "999\t\t\tnine\n1000\t\tthousand\n-123\t\t\tsolo\n");
  EXPECT_TRUE(t.logs.has("Updating GUIText: scorelist count=3"));
}

TEST(UpdateGUIText, ScoreListSceneShowsTheUnavailableRowFourSecondsAfterLoading) {
  test::TestEngine t(test::fixtureAssets("services"), registerGameComponents);
  t.start("list");
  // The score list is then loaded into a running engine, so the frame in which its display
  // sequence starts is known.
  t.frames(3);
  loadScene("scores");
  t.frames(1);  // the load: the display sequence starts here
  ASSERT_NE(find("Panel"), nullptr);
  Text* panel = find("Panel")->get<Text>();
  // With the load frame this makes 239 frames, just short of four seconds at 60 a second, so the
  // panel must still be empty. The two frames after it cross the limit.
  t.frames(238);
  EXPECT_EQ(panel->text(), "");
  t.frames(2);
  EXPECT_EQ(panel->text(), "999999\t\tDATABASE TEMPORARILY UNAVAILABLE\n");
  // The panel is filled once, with the single unavailable row, and not again on later frames.
  EXPECT_EQ(t.logs.count("Updating GUIText: scorelist count=1"), 1);
}

}  // namespace
}  // namespace zt
