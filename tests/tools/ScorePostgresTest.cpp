// Score servers on one PostgreSQL: the schema's versions, several servers sharing one list, and
// the faults a shared database brings (stopped under load, a server killed, unreachable at
// start), against a real PostgreSQL each test starts for itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "score-server/ScoreStore.h"
#include "support/ChildProcess.h"
#include "support/PostgresCluster.h"
#include "support/ScoreLoad.h"
#include "support/TestEngine.h"

namespace {

using namespace std::chrono_literals;
using scoreserver::ScoreStore;
using scoreserver::StoreError;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using zt::test::PostgresCluster;
using zt::test::RunningChild;

constexpr const char* kSecret = "k3y9";

class ScorePostgres : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cluster_.ready()) << cluster_.problem();
    ::setenv("PGPASSFILE", cluster_.passfile().c_str(), 1);
    std::ofstream(dir_.path() / "secret") << kSecret << "\n";
  }

  std::string sql(const std::string& statement) {
    bool ok = false;
    std::string out = cluster_.psql(statement, &ok);
    EXPECT_TRUE(ok) << statement << ": " << out;
    return out;
  }

  /// A score server program on the cluster with `extra` options; its port, or -1.
  int startServer(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{ZANTOR_SCORE_SERVER_BINARY, "--port", "0", "--db", cluster_.url(), "--secret-file",
                                  (dir_.path() / "secret").string(), "--replay-game", ""};
    args.insert(args.end(), extra.begin(), extra.end());
    zt::test::ChildSetup setup;
    setup.env = {{"PGPASSFILE", cluster_.passfile().string()}};
    servers_.push_back(std::make_unique<RunningChild>(args, setup));
    std::smatch match;
    const std::string first = servers_.back()->readLine();
    if (!std::regex_match(first, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"))) {
      ADD_FAILURE() << "server did not start: " << first << servers_.back()->errText();
      return -1;
    }
    servers_.back()->discardOutput();
    return std::stoi(match[1].str());
  }

  /// The names stored under `prefix`, each with how often it is there.
  std::map<std::string, int> storedNames(const std::string& prefix) {
    std::map<std::string, int> names;
    std::istringstream lines(sql("SELECT name FROM scores WHERE name LIKE '" + prefix + "-%'"));
    std::string line;
    while (std::getline(lines, line))
      if (!line.empty()) ++names[line];
    return names;
  }

  /// Checks that every submission answered 200 is stored exactly once.
  void expectEveryAnsweredScoreStoredOnce(const scoreload::Load& load, const std::string& prefix) {
    const std::map<std::string, int> stored = storedNames(prefix);
    long answered = 0;
    for (const auto& a : load.answers()) {
      if (a.status != 200) continue;
      ++answered;
      auto it = stored.find(a.name);
      EXPECT_TRUE(it != stored.end() && it->second == 1)
          << a.name << " answered 200, stored " << (it == stored.end() ? 0 : it->second) << " times";
    }
    EXPECT_GT(answered, 0);
    for (const auto& [name, times] : stored) EXPECT_EQ(times, 1) << name;
  }

  static std::string get(int port, const std::string& target) {
    int fd = rawhttp::connectFrom(port);
    std::string answer;
    if (fd >= 0 && rawhttp::sendAll(fd, "GET " + target + " HTTP/1.1\r\nHost: s\r\n\r\n")) answer = rawhttp::readAnswer(fd);
    if (fd >= 0) ::close(fd);
    return answer;
  }

  PostgresCluster cluster_;
  zt::test::TempDir dir_;
  std::vector<std::unique_ptr<RunningChild>> servers_;
};

TEST_F(ScorePostgres, SchemaIsCreatedUpgradedInOneStepOrRefusedWhenNewer) {
  { ScoreStore fresh(cluster_.url()); }
  EXPECT_EQ(sql("SELECT version FROM zantor_schema"), "2\n");

  // A database of schema 1: the plain table, with a score in it.
  sql("DROP TABLE scores; DROP TABLE zantor_schema;"
      "CREATE TABLE zantor_schema (version integer NOT NULL); INSERT INTO zantor_schema VALUES (1);"
      "CREATE TABLE scores (id bigserial PRIMARY KEY, name text NOT NULL, score integer NOT NULL);"
      "INSERT INTO scores (name, score) VALUES ('kept', 70)");
  {
    ScoreStore upgraded(cluster_.url());
    const auto rows = upgraded.best(10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "kept");
    EXPECT_EQ(rows[0].score, 70);
    EXPECT_FALSE(rows[0].proven);
  }
  EXPECT_EQ(sql("SELECT version FROM zantor_schema"), "2\n");

  const std::pair<std::string, std::string> refused[] = {
      {"UPDATE zantor_schema SET version = 3", "schema version 3 is newer than this server's 2"},
      {"DROP TABLE zantor_schema", "not a score server's"},
  };
  for (const auto& [change, why] : refused) {
    sql(change);
    const std::string before = sql("SELECT count(*) FROM scores") + sql("SELECT to_regclass('zantor_schema')");
    try {
      ScoreStore store(cluster_.url());
      ADD_FAILURE() << "opened after: " << change;
    } catch (const StoreError& e) {
      EXPECT_THAT(e.what(), HasSubstr(why));
      EXPECT_THAT(e.what(), HasSubstr(cluster_.url()));
    }
    EXPECT_EQ(sql("SELECT count(*) FROM scores") + sql("SELECT to_regclass('zantor_schema')"), before) << change;
  }
}

TEST_F(ScorePostgres, ADatabaseThatCannotBeUsedAtStartIsOneLineAndExit1) {
  { ScoreStore fresh(cluster_.url()); }
  sql("UPDATE zantor_schema SET version = 9");
  const std::string withPassword =
      "postgresql://zantor:hunter2pw@127.0.0.1:" + std::to_string(cluster_.port()) + "/postgres";
  const std::pair<std::string, std::string> cases[] = {
      // Port 1 of loopback has no server here: the connection is refused at once.
      {"postgresql://zantor@127.0.0.1:1/postgres", "cannot connect at start"},
      {withPassword, "PGPASSWORD"},
      {cluster_.url(), "schema version 9 is newer"},
      {"postgresql://zantor@127.0.0.1:notaport/postgres", "notaport"},
  };
  for (const auto& [url, why] : cases) {
    zt::test::ChildSetup setup;
    setup.env = {{"PGPASSFILE", cluster_.passfile().string()}};
    const auto run = zt::test::runChild({ZANTOR_SCORE_SERVER_BINARY, "--port", "0", "--db", url, "--secret-file",
                                         (dir_.path() / "secret").string()},
                                        setup);
    EXPECT_EQ(run.exitCode, 1) << url;
    EXPECT_EQ(run.out, "") << url;
    EXPECT_THAT(run.err, StartsWith("zantor-score-server: ")) << url;
    EXPECT_THAT(run.err, HasSubstr(why)) << url;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.find("hunter2pw"), std::string::npos) << run.err;
  }
}

TEST_F(ScorePostgres, AScorePostedThroughOneServerIsInEveryServersListWithinASecond) {
  std::vector<int> ports;
  for (int i = 0; i < 3; ++i) ports.push_back(startServer());
  for (int port : ports) ASSERT_GT(port, 0);
  for (int round = 0; round < 3; ++round) {
    // Every server has its list in memory before the score comes in.
    for (int port : ports) ASSERT_EQ(rawhttp::statusOf(get(port, "/raravovi-score/display.php")), 200);
    const std::string name = "shared" + std::to_string(round);
    ASSERT_EQ(rawhttp::statusOf(get(ports[static_cast<size_t>(round)], scoreload::submissionTarget(name, 1000 + round, kSecret))),
              200);
    const auto posted = scoreload::Clock::now();
    for (int port : ports) {
      bool listed = false;
      while (!listed && scoreload::Clock::now() - posted < 1s) {
        listed = get(port, "/raravovi-score/display.php").find(name + "\t") != std::string::npos;
        if (!listed) std::this_thread::sleep_for(5ms);
      }
      EXPECT_TRUE(listed) << name << " not in the list of the server on port " << port << " within a second";
    }
  }
}

TEST_F(ScorePostgres, ListsKeptByEveryServerStayExactlyTheDatabasesUnderManyChanges) {
  std::vector<int> ports;
  for (int i = 0; i < 3; ++i) ports.push_back(startServer());
  for (int port : ports) ASSERT_GT(port, 0);
  // Scores land all over the list (and off its end) through every server, while every server
  // keeps answering lists from what it holds.
  scoreload::Load load(ports, 12, kSecret, "exact", 60s, [](int client, int n, std::string& name) {
    if (n % 3 == 2) return std::string(rawhttp::kListRequest);
    name = "exact-" + std::to_string(client) + "-" + std::to_string(n);
    return scoreload::submissionRequest(name, (client * 7919 + n * 104729) % 1000, kSecret);
  });
  std::this_thread::sleep_for(3s);
  load.stop();
  for (const auto& a : load.answers()) ASSERT_EQ(a.status, 200);
  std::string expected;
  std::istringstream rows(sql("SELECT name || E'\\t' || score FROM scores ORDER BY score DESC, id ASC LIMIT 100"));
  for (std::string line; std::getline(rows, line);) expected += line + "\n";
  ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 100);
  std::this_thread::sleep_for(1s);  // every notification is in by now
  for (int port : ports) {
    const std::string answer = get(port, "/raravovi-score/display.php");
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), expected) << "the list of the server on port " << port;
  }
}

TEST_F(ScorePostgres, StoppedForFiveSecondsUnderLoadServersAnswer503AndReconnectLosingNothing) {
  const std::vector<int> ports{startServer(), startServer()};
  for (int port : ports) ASSERT_GT(port, 0);
  scoreload::Load load(ports, 16, kSecret, "outage");
  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(cluster_.stop());
  const auto stopped = scoreload::Clock::now();
  std::this_thread::sleep_for(5s);
  ASSERT_TRUE(cluster_.start());
  const auto restarted = scoreload::Clock::now();
  std::this_thread::sleep_for(3s);
  load.stop();

  EXPECT_GT(load.count(200), 0);
  EXPECT_GT(load.count(503, stopped + 500ms), 0) << "no 503 while the database was away";
  EXPECT_GT(load.count(200, restarted + 2s), 0) << "the servers did not reconnect by themselves";
  for (const auto& a : load.answers())
    EXPECT_TRUE(a.status == 200 || a.status == 503) << a.name << " answered " << a.status;
  EXPECT_EQ(load.unanswered(), 0);
  expectEveryAnsweredScoreStoredOnce(load, "outage");
}

TEST_F(ScorePostgres, OneOfThreeServersKilledUnderLoadTheOthersGoOnAndNothingAnsweredIsLost) {
  const std::vector<int> ports{startServer(), startServer(), startServer()};
  for (int port : ports) ASSERT_GT(port, 0);
  scoreload::Load load(ports, 24, kSecret, "killed");
  std::this_thread::sleep_for(1500ms);
  servers_[2]->stop(SIGKILL);
  const auto killed = scoreload::Clock::now();
  std::this_thread::sleep_for(2s);
  load.stop();

  // The clients of the other two servers were still answered after the kill.
  long afterKill = 0;
  for (const auto& a : load.answers()) afterKill += a.status == 200 && a.at > killed + 500ms;
  EXPECT_GT(afterKill, 100);
  for (const auto& a : load.answers()) EXPECT_EQ(a.status, 200) << a.name;
  expectEveryAnsweredScoreStoredOnce(load, "killed");
}

TEST_F(ScorePostgres, AServersConnectionsStayWithinItsPoolUnderLoad) {
  const int port = startServer({"--db-connections", "3"});
  ASSERT_GT(port, 0);
  // Submissions and searches (a search always reads the database) from 48 clients at once.
  scoreload::Load load({port}, 48, kSecret, "pool", 60s, [](int client, int n, std::string& name) {
    if (n % 2 == 1) return std::string("GET /?name=pool HTTP/1.1\r\nHost: s\r\n\r\n");
    name = "pool-" + std::to_string(client) + "-" + std::to_string(n);
    return scoreload::submissionRequest(name, n, kSecret);
  });
  int most = 0;
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(100ms);
    most = std::max(most, std::stoi(sql("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                                        "'zantor-score-server'")));
  }
  load.stop();
  EXPECT_GT(load.count(200), 200);
  EXPECT_GE(most, 2);
  EXPECT_LE(most, 3 + 1) << "three pooled connections and the listener's";
  for (const auto& a : load.answers()) EXPECT_EQ(a.status, 200);
}

}  // namespace
