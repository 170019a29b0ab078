/*
 * Tests the score store directly, without HTTP: its order, the lists it keeps in memory, the files
 * it refuses, schema upgrades, grouped writes and name search. Each test has a temporary directory
 * of its own, and plain sqlite3 connections stand in for other programs that prepare a file,
 * change it under an open store or look at it afterwards. The store examines a file while it is
 * being constructed and throws StoreError if it will not use it, so the refusal tests need only
 * construct one. Inner scopes close a store where the next step needs the file released.
 */
#include "score-server/ScoreStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using scoreserver::ScoreRow;
using scoreserver::ScoreStore;
using scoreserver::StoreError;
using ::testing::HasSubstr;

namespace {

class ScoreStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zantor-store-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so the path is copied to `dir_` only after the
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  // Reads the raw bytes, so comparing two results shows whether a file changed at all, not just
  // whether its rows did.
  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  fs::path dir_;
};

// Keeps the order but drops the other fields, so a result can be compared with a plain list of
// names and scores.
std::vector<std::pair<std::string, int>> pairs(const std::vector<ScoreRow>& rows) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& row : rows) out.emplace_back(row.name, row.score);
  return out;
}

TEST_F(ScoreStoreTest, KeepsScoresBestFirstAcrossReopening) {
  {
    ScoreStore store(path("scores.db"));
    store.add("first", 500);
    store.add("low", -20);
    store.add("top", 2147483647);
    store.add("second", 500);
  }
  ScoreStore reopened(path("scores.db"));
  // Added after reopening, with the same score as two older rows. It must come after both, so the
  // order among equal scores has to survive on disk.
  reopened.add("third", 500);
  using P = std::pair<std::string, int>;
  EXPECT_EQ(pairs(reopened.best(10)),
            (std::vector<P>{{"top", 2147483647}, {"first", 500}, {"second", 500}, {"third", 500}, {"low", -20}}));
  EXPECT_EQ(pairs(reopened.best(2)), (std::vector<P>{{"top", 2147483647}, {"first", 500}}));
}

TEST_F(ScoreStoreTest, ListsKeptBetweenRequestsFollowEveryChange) {
  ScoreStore store(path("scores.db"));
  store.add("a", 30);
  store.add("b", 20);
  store.add("c", 10);
  using P = std::pair<std::string, int>;
  // This call leaves a list of two in the store. The next ones ask for more and then for fewer
  // than it holds, and both must be answered correctly.
  EXPECT_EQ(pairs(store.best(2)), (std::vector<P>{{"a", 30}, {"b", 20}}));
  // A longer list than the one kept is read, not cut from it.
  EXPECT_EQ(pairs(store.best(3)), (std::vector<P>{{"a", 30}, {"b", 20}, {"c", 10}}));
  EXPECT_EQ(pairs(store.best(1)), (std::vector<P>{{"a", 30}}));
  // 25 falls between a and b, so a kept list that missed the store's own write would still show b
  // in second place.
  store.add("d", 25);
  EXPECT_EQ(pairs(store.best(2)), (std::vector<P>{{"a", 30}, {"d", 25}}));

  // Another connection to the file, as a second server or an operator's sqlite3 would be.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path("scores.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "INSERT INTO scores (name, score) VALUES ('e', 40)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The store did not make this change itself, so it has to notice that the file changed before it
  // answers from memory. Each sqlite3_exec commits on its own, leaving no lock to get in the way
  // of this read.
  EXPECT_EQ(pairs(store.best(2)), (std::vector<P>{{"e", 40}, {"a", 30}}));
  ASSERT_EQ(sqlite3_exec(other, "DELETE FROM scores WHERE name = 'e'", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(pairs(store.best(2)), (std::vector<P>{{"a", 30}, {"d", 25}}));
}

TEST_F(ScoreStoreTest, RefusesAFileThatIsNotAScoreDatabaseAndLeavesItAlone) {
  const std::string file = path("notes.db");
  const std::string original(4096, 'n');
  // The temporary stream is closed at the end of this statement, so all 4096 bytes are on disk
  // before the store opens the file.
  std::ofstream(file, std::ios::binary) << original;
  try {
    ScoreStore store(file);
    FAIL() << "opened a file that is not a database";
  } catch (const StoreError& e) {
    // The message must name the file, so that whoever runs the server knows which path was
    // refused.
    EXPECT_THAT(e.what(), HasSubstr(file));
  }
  EXPECT_EQ(contents(file), original);
}

TEST_F(ScoreStoreTest, RefusesADatabaseWhoseScoresTableHasAnotherShape) {
  const std::string file = path("other.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // A proper SQLite database with a table of the expected name but other columns, so checking for
  // the name alone would let it through.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores (player TEXT); INSERT INTO scores VALUES ('kept')", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  EXPECT_THROW(ScoreStore store(file), StoreError);

  // Opened again without the store, to show that the refusal neither replaced the table nor
  // removed its row.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT player FROM scores", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // The text belongs to the statement, so it has to be compared before sqlite3_finalize.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "kept");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

}  // namespace

namespace {

// Returns -1 if the version cannot be read, which differs from 0, SQLite's value for a database
// where none was set.
int userVersion(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
  const int version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return version;
}

// Opens a connection for this one call and closes it again, so no lock or handle is left when a
// store opens the file. A failed ASSERT leaves this function only; the calling test goes on.
void execute(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(ScoreStoreTest, AFileOfTheFirstSchemaIsUpgradedAndANewerOneRefusedUnchanged) {
  // The table as servers before schema versions made it.
  const std::string file = path("old.db");
  execute(file,
          "CREATE TABLE scores (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, score INTEGER NOT NULL);"
          "INSERT INTO scores (name, score) VALUES ('kept', 70), ('also', 80)");
  {
    // Opening is what upgrades the file. Both old rows must survive it and start out unproven, and
    // prove() must then work on one of them.
    ScoreStore store(file);
    store.prove("kept", 70);
    const auto rows = store.best(10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "also");
    EXPECT_FALSE(rows[0].proven);
    EXPECT_EQ(rows[1].name, "kept");
    EXPECT_TRUE(rows[1].proven);
  }
  EXPECT_EQ(userVersion(file), scoreserver::kSchemaVersion);

  // 3 is one past the version this store writes. The copy is taken after this change, so a
  // difference found later can only come from the refused opening.
  execute(file, "PRAGMA user_version = 3");
  const std::string before = contents(file);
  try {
    ScoreStore store(file);
    FAIL() << "opened a newer schema";
  } catch (const StoreError& e) {
    EXPECT_THAT(e.what(), HasSubstr("schema version 3 is newer than this server's 2"));
  }
  EXPECT_EQ(contents(file), before);
}

TEST_F(ScoreStoreTest, ScoresArrivingTogetherAreStoredTogetherAndOneRefusedFailsOnlyItself) {
  const std::string file = path("scores.db");
  { ScoreStore create(file); }
  // The database refuses one name; the others sent with it must not go down with it.
  execute(file,
          "CREATE TRIGGER refuse BEFORE INSERT ON scores WHEN NEW.name = 'poison' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  ScoreStore store(file);
  std::mutex mutex;
  std::condition_variable allDone;
  // Sized beforehand so that each callback writes to a slot of its own, whatever order the answers
  // arrive in.
  std::vector<scoreserver::WriteOutcome::Kind> outcomes(200);
  int answered = 0;
  for (int i = 0; i < 200; ++i) {
    // `i` is captured by value because a callback may run after the loop has moved on. The rest is
    // captured by reference and stays alive because the test waits for all 200 answers.
    store.submit(scoreserver::ScoreWrite{i == 120 ? "poison" : "p" + std::to_string(i), i, false},
                 [&, i](const scoreserver::WriteOutcome& outcome) {
                   std::lock_guard lock(mutex);
                   outcomes[static_cast<size_t>(i)] = outcome.kind;
                   // Notified while the lock is held, so the waiting test cannot finish and
                   // destroy `allDone` during the call.
                   if (++answered == 200) allDone.notify_one();
                 });
  }
  std::unique_lock lock(mutex);
  // The condition is checked before sleeping, so it does no harm if the last answer came before
  // this line.
  allDone.wait(lock, [&] { return answered == 200; });
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(outcomes[static_cast<size_t>(i)],
              i == 120 ? scoreserver::WriteOutcome::Kind::Failed : scoreserver::WriteOutcome::Kind::Stored)
        << i;
  // Score 120 would be among the best hundred had it been stored. Without it they run from 199
  // down to 99.
  const auto rows = store.best(100);
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows.front().name, "p199");
  // Search ignores case, so this would find "poison" if the refused row had been stored after all.
  EXPECT_EQ(store.search("POISON", 10).size(), 0u);
}

TEST_F(ScoreStoreTest, ASearchFindsNamesHoldingThePartWithTheirRankInTheWholeList) {
  ScoreStore store(path("scores.db"));
  // bob holds rank 2 and does not match, so the ranks found must be 1, 3 and 4 and not a fresh
  // count from 1.
  const std::pair<const char*, int> scores[] = {{"Ann", 50}, {"bob", 90}, {"JoANNa", 50}, {"zed", 10}, {"hanna", 95}};
  for (const auto& [name, score] : scores) store.add(name, score);
  std::vector<std::pair<std::int64_t, std::string>> found;
  for (const auto& ranked : store.search("anN", 10)) found.emplace_back(ranked.rank, ranked.row.name);
  using R = std::pair<std::int64_t, std::string>;
  // Equal scores rank in the order they were stored.
  EXPECT_EQ(found, (std::vector<R>{{1, "hanna"}, {3, "Ann"}, {4, "JoANNa"}}));
  // In an SQL LIKE pattern "%" matches everything. Here it has to be an ordinary character, which
  // none of the five names holds.
  EXPECT_EQ(store.search("%", 10).size(), 0u);
}

}  // namespace
