// Sign-in, the login event and the session statistics posted to a cloud database on loopback.
#include <gtest/gtest.h>

#include <mutex>
#include <regex>

#include "platform/sdk/GamesService.h"
#include "support/LoopbackHttpServer.h"
#include "platform/data/StoredSettings.h"
#include "services/AnalyticsLines.h"
#include "services/CloudInit.h"
#include "services/ConfiguredEngine.h"
#include "services/Drive.h"
#include "services/GamesAuth.h"
#include "services/UserAvgSession.h"

namespace zt {
namespace {

/// A cloud database stand-in that keeps every POST it receives.
struct RecordingDatabase {
  // The handler runs on a server thread and keeps a pointer to this object, so the object must
  // stay in place while the server is up. The mutex guards the list that the handler fills while
  // the test reads it.
  RecordingDatabase() {
    http.server().Post(R"(/db/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex);
      posts.emplace_back(req.target, req.body);  // as sent, before decoding
      res.set_content("{}", "application/json");
    });
    // The trailing slash belongs to the base address: the user name is appended straight after it,
    // and the route above matches only below /db/.
    base = http.start() + "/db/";
  }
  size_t count() {
    std::lock_guard<std::mutex> lock(mutex);
    return posts.size();
  }
  // Returns a copy, so the caller holds no reference into a list that may still grow. An index not
  // yet received throws std::out_of_range, so tests wait on count() first.
  std::pair<std::string, std::string> post(size_t i) {
    std::lock_guard<std::mutex> lock(mutex);
    return posts.at(i);
  }

  httptest::LoopbackHttpServer http;
  std::string base;
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> posts;
};

TEST(GamesAuth, SignInLogsTheLoginEventAndPostsTheRecordWithItsValues) {
  RecordingDatabase db;
  test::ConfiguredEngine t(test::fixtureAssets("services"), {{"cloud.databaseUrl", db.base}});
  t.start("auth");
  ASSERT_TRUE(test::runFramesUntil(*t.engine, [&] { return db.count() == 1; }));
  auto events = test::analyticsEvents(t.options.dataDir);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "login");
  EXPECT_TRUE(events[0]["params"].contains("time_logged_in"));

  auto [path, body] = db.post(0);
  // The path is the base, the user name as one segment, and a closing slash.
  EXPECT_EQ(path, "/db/tester/");
  auto record = nlohmann::ordered_json::parse(body);
  // The id is read back from disk through a second StoredSettings, so pending settings have to be
  // written first.
  storedSettings().flush();
  std::string id = StoredSettings(t.options.dataDir).getString("GamesService.playerId");
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{16}"))) << id;
  // Comparing the dumped text of ordered objects also fixes the key order. The average is 0.0
  // because this data directory has no earlier sessions.
  EXPECT_EQ(record.dump(),
            nlohmann::ordered_json({{"id", id}, {"Username", "tester"}, {"SessionAvgTime", 0.0}}).dump());
}

TEST(GamesAuth, AlreadySignedInMeansNoSecondSignInEventOrPost) {
  RecordingDatabase db;
  test::ConfiguredEngine t(test::fixtureAssets("services"), {{"cloud.databaseUrl", db.base}});
  t.start("auth");
  ASSERT_TRUE(test::runFramesUntil(*t.engine, [&] { return db.count() == 1; }));
  loadScene("auth");
  // The condition never holds, so this plays exactly 50 frames with a short sleep after each. That
  // gives an unwanted second post time to arrive before the count is checked.
  test::runFramesUntil(
      *t.engine, [] { return false; }, 50);
  EXPECT_EQ(db.count(), 1u);
  EXPECT_EQ(test::countEvents(t.options.dataDir, "login"), 1);
}

TEST(GamesAuth, FailedSignInLogsNoEventAndPostsNothing) {
  RecordingDatabase db;
  test::ConfiguredEngine t(test::fixtureAssets("services"),
                           {{"cloud.databaseUrl", db.base}, {"games.offline", "true"}});
  t.start("auth");
  test::runFramesUntil(
      *t.engine, [] { return false; }, 50);
  EXPECT_TRUE(
      t.logs.has("Games service: sign-in failed: The games service cannot be reached (games.offline is \"true\")"));
  EXPECT_EQ(db.count(), 0u);
  EXPECT_EQ(test::countEvents(t.options.dataDir, "login"), 0);
}

TEST(CloudInit, WithoutADatabaseAddressAPostIsOneLogLineAndNothingIsSent) {
  test::ConfiguredEngine t(test::fixtureAssets("services"), nlohmann::json::object());
  t.start("auth");
  t.frames(5);
  EXPECT_EQ(t.logs.count("Session statistics not posted: no cloud database address is configured (cloud.databaseUrl)"),
            1);
}

TEST(CloudInit, RefusesAddressesThatWouldSendTheRecordInTheClear) {
  // The third address is https and is still refused; unlike the base used by the other tests, it
  // does not end in a slash.
  for (const char* url : {"http://db.example.org/", "ftp://db/", "https://db.example.org"}) {
    test::ConfiguredEngine t(test::fixtureAssets("services"), {{"cloud.databaseUrl", url}});
    t.start("auth");
    t.frames(4);
    int refused = 0;
    // Only the start of the line is matched, because the rest may differ between the three
    // addresses.
    for (auto& l : t.logs.lines)
      refused += l.rfind("Session statistics not posted: the setting cloud.databaseUrl ", 0) == 0;
    EXPECT_EQ(refused, 1) << url;
  }
}

TEST(CloudInit, AFailedPostIsOneLogLineWithoutThePlayersId) {
  // The database answers every post with a server error.
  httptest::LoopbackHttpServer http;
  http.server().Post(R"(/db/.*)", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  const std::string base = http.start() + "/db/";
  test::ConfiguredEngine t(test::fixtureAssets("services"), {{"cloud.databaseUrl", base}});
  t.start("auth");
  const std::string failed = "Session statistics not posted: 503 Service Unavailable";
  ASSERT_TRUE(test::runFramesUntil(*t.engine, [&] { return t.logs.has(failed); }));
  // A few more frames after the failure would reveal a repeated report or another failed attempt.
  t.frames(5);
  EXPECT_EQ(t.logs.count(failed), 1);
  const std::string id = gamesService().provider().userId();
  // Without this check an empty id would match at the start of every line, and the search below
  // would say nothing about a leak.
  ASSERT_FALSE(id.empty());
  for (auto& line : t.logs.lines) EXPECT_EQ(line.find(id), std::string::npos) << line;
}

TEST(CloudInit, UserNameIsOnePathSegmentOfTheAddress) {
  // A name that is just "." or ".." has its dots encoded, since as a path segment it would mean a
  // directory step. In "../admin" encoding the slash is enough, because the whole is then one
  // ordinary segment.
  const std::pair<std::string, std::string> cases[] = {
      {"tester", "tester"},   {"a b", "a%20b"},       {"../admin", "..%2Fadmin"}, {"..", "%2E%2E"}, {".", "%2E"},
      {"x?y#z", "x%3Fy%23z"}, {"\xc3\xbc", "%C3%BC"}, {"A-z_0.9~", "A-z_0.9~"},   {"", ""},
  };
  for (const auto& [name, segment] : cases) EXPECT_EQ(percentEncodePathSegment(name), segment) << name;

  // The second half sends such a name through a real request and checks the target as received,
  // before any decoding.
  RecordingDatabase db;
  test::ConfiguredEngine t(test::fixtureAssets("services"),
                           {{"cloud.databaseUrl", db.base}, {"games.userName", "../x y"}});
  t.start("auth");
  ASSERT_TRUE(test::runFramesUntil(*t.engine, [&] { return db.count() == 1; }));
  EXPECT_EQ(db.post(0).first, "/db/..%2Fx%20y/");
}

TEST(LocalGamesService, IdIsStableAndTheAverageComesFromRecordedSessions) {
  test::TempDir data;
  std::string firstId;
  {
    test::ConfiguredEngine t(test::fixtureAssets("services"), nlohmann::json::object(), data.path());
    // Two earlier sessions with 300 seconds in total give an average of 150. The running session
    // is not part of that average yet.
    storedSettings().setInt("GamesService.sessions", 2);
    storedSettings().setInt("GamesService.sessionSeconds", 300);
    storedSettings().save();
    t.start("auth");
    t.frames(3);
    firstId = gamesService().provider().userId();
    // Built without values, the record asks the service for them, so frames have to run before
    // arrived() holds.
    UserAvgSession record;
    t.frames(2);
    ASSERT_TRUE(record.arrived());
    EXPECT_FLOAT_EQ(record.getSessionAvgTime(), 150.0f);
    EXPECT_EQ(record.getId(), firstId);
    EXPECT_EQ(record.getUsername(), "tester");
  }
  {
    // The engine of the first block is gone by now, so the files hold its final state. The run
    // raised the session count from 2 to 3, but may have lasted under a second, so the total is
    // only required not to shrink.
    StoredSettings after(data.path());
    EXPECT_EQ(after.getInt("GamesService.sessions"), 3);
    EXPECT_GE(after.getInt("GamesService.sessionSeconds"), 300);
  }
  {
    test::ConfiguredEngine t(test::fixtureAssets("services"), nlohmann::json::object(), data.path());
    t.start("auth");
    t.frames(3);
    EXPECT_EQ(gamesService().provider().userId(), firstId);
  }
}

TEST(LocalGamesService, HeldStatisticsAnswerAtOnce) {
  test::ConfiguredEngine t(test::fixtureAssets("services"), nlohmann::json::object());
  t.start("auth");
  t.frames(4);  // signed in, and the sign-in's record has been answered
  // No frame runs between building the record and the check, so the answer has to come from
  // statistics the service already holds.
  UserAvgSession record;
  EXPECT_TRUE(record.arrived());
  EXPECT_EQ(record.getUsername(), "tester");
}

// No engine is created here: a record with given values needs no service. 12.5 is exact in binary,
// so its JSON text is exact too.
TEST(UserAvgSession, GivenValuesAreThereAtOnceAndSerialiseInOrder) {
  UserAvgSession record(12.5f, "ann", "id1");
  ASSERT_TRUE(record.arrived());
  EXPECT_EQ(record.toJson(), R"({"id":"id1","Username":"ann","SessionAvgTime":12.5})");
}

}  // namespace
}  // namespace zt
