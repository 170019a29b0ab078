/*
 * Tests the score store directly on database files in a temporary directory made for each test.
 * Scores go in through add and come back through best, compared as pairs of name and score. Where
 * a test needs a second writer, or a file of another shape, it uses the SQLite C API on the same
 * path. Two tests give the constructor a file it must refuse and then check that the content
 * survived.
 */
#include "score-server/ScoreStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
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
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Taken only after mkdtemp has replaced the X in the pattern. If that failed, the assertion
    // has already returned and dir_ is empty.
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  fs::path dir_;
};

std::vector<std::pair<std::string, int>> pairs(const std::vector<ScoreRow>& rows) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& row : rows) out.emplace_back(row.name, row.score);
  return out;
}

TEST_F(ScoreStoreTest, KeepsScoresBestFirstAcrossReopening) {
  {
    // The block closes this store before the file is opened again, so the rows below must have
    // come from the file. The three scores of 500 must keep the order they were added in, even
    // across the reopening.
    ScoreStore store(path("scores.db"));
    store.add("first", 500);
    store.add("low", -20);
    store.add("top", 2147483647);
    store.add("second", 500);
  }
  ScoreStore reopened(path("scores.db"));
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
  EXPECT_EQ(pairs(store.best(2)), (std::vector<P>{{"a", 30}, {"b", 20}}));
  // A longer list than the one kept is read, not cut from it.
  EXPECT_EQ(pairs(store.best(3)), (std::vector<P>{{"a", 30}, {"b", 20}, {"c", 10}}));
  EXPECT_EQ(pairs(store.best(1)), (std::vector<P>{{"a", 30}}));
  // 25 belongs between the kept 30 and 20, so a list kept from before this add would still show b
  // in second place.
  store.add("d", 25);
  EXPECT_EQ(pairs(store.best(2)), (std::vector<P>{{"a", 30}, {"d", 25}}));

  // Another connection to the file, as a second server or an operator's sqlite3 would be.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path("scores.db").c_str(), &other), SQLITE_OK);
  // This insert bypasses the store's own add, so best is right only if the store notices changes
  // made through other connections. It names just two columns, so any further column needs a
  // default or must allow null.
  ASSERT_EQ(sqlite3_exec(other, "INSERT INTO scores (name, score) VALUES ('e', 40)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(pairs(store.best(2)), (std::vector<P>{{"e", 40}, {"a", 30}}));
  ASSERT_EQ(sqlite3_exec(other, "DELETE FROM scores WHERE name = 'e'", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(pairs(store.best(2)), (std::vector<P>{{"a", 30}, {"d", 25}}));
}

TEST_F(ScoreStoreTest, RefusesAFileThatIsNotAScoreDatabaseAndLeavesItAlone) {
  const std::string file = path("notes.db");
  const std::string original(4096, 'n');
  std::ofstream(file, std::ios::binary) << original;
  try {
    ScoreStore store(file);
    // Reached only if the constructor did not throw.
    FAIL() << "opened a file that is not a database";
  } catch (const StoreError& e) {
    EXPECT_THAT(e.what(), HasSubstr(file));
  }
  EXPECT_EQ(contents(file), original);
}

TEST_F(ScoreStoreTest, RefusesADatabaseWhoseScoresTableHasAnotherShape) {
  const std::string file = path("other.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // The table has the expected name but another column, so looking for the name alone would accept
  // it.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores (player TEXT); INSERT INTO scores VALUES ('kept')", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  EXPECT_THROW(ScoreStore store(file), StoreError);

  // Reads the file without the store to show that the refusal left both table and row in place.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT player FROM scores", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "kept");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

}  // namespace
