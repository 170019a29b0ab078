#include "score-server/ScoreStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>

namespace scoreserver {

namespace {

// The insertion id breaks ties between equal scores: the earlier submission ranks first.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL,"
    " score INTEGER NOT NULL)";
constexpr const char* kInsert = "INSERT INTO scores (name, score) VALUES (?1, ?2)";
constexpr const char* kSelect = "SELECT name, score FROM scores ORDER BY score DESC, id ASC LIMIT ?1";
// The list walks this index in order instead of sorting every stored score for each request.
constexpr const char* kIndex = "CREATE INDEX IF NOT EXISTS scores_best ON scores (score DESC, id ASC)";
// Changes when another connection (another server on the same file, an operator's sqlite3) has
// committed since this connection last looked.
constexpr const char* kVersion = "PRAGMA data_version";

// Resets a statement however the step that used it ended, so the next use starts clean.
struct StatementReset {
  sqlite3_stmt* statement;
  ~StatementReset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

}  // namespace

ScoreStore::ScoreStore(const std::string& path) : path_(path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("score database " + path + ": " + message);
  }
  // Another server process on the same file should make us wait briefly, not fail at once.
  sqlite3_busy_timeout(db_, 2000);
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, kInsert, -1, &insert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, kSelect, -1, &select_, nullptr) != SQLITE_OK ||
      // Only once the statements show the table is ours: a foreign file is left as it was.
      sqlite3_exec(db_, kIndex, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, kVersion, -1, &version_, nullptr) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    sqlite3_finalize(version_);
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("score database " + path + ": " + message);
  }
}

ScoreStore::~ScoreStore() {
  sqlite3_finalize(insert_);
  sqlite3_finalize(select_);
  sqlite3_finalize(version_);
  sqlite3_close(db_);
}

void ScoreStore::fail(const std::string& what) const {
  throw StoreError("score database " + path_ + ": " + what + ": " + sqlite3_errmsg(db_));
}

void ScoreStore::add(const std::string& name, std::int32_t score) {
  std::lock_guard lock(mutex_);
  cacheValid_ = false;
  StatementReset reset{insert_};
  if (sqlite3_bind_text(insert_, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_bind_int(insert_, 2, score) != SQLITE_OK || sqlite3_step(insert_) != SQLITE_DONE) {
    fail("cannot store a score");
  }
}

std::vector<ScoreRow> ScoreStore::best(int limit) const {
  std::lock_guard lock(mutex_);
  const std::int64_t version = dataVersion();
  // A shorter list is the head of a longer one, and so is a list that came out short.
  const bool cacheHolds = cacheValid_ && version == cachedVersion_ &&
                          (limit <= cachedLimit_ || cached_.size() < static_cast<size_t>(cachedLimit_));
  if (!cacheHolds) {
    cached_ = select(limit);
    cachedLimit_ = limit;
    cachedVersion_ = version;
    cacheValid_ = true;
  }
  const auto count = std::min(cached_.size(), static_cast<size_t>(std::max(limit, 0)));
  return std::vector<ScoreRow>(cached_.begin(), cached_.begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<ScoreRow> ScoreStore::select(int limit) const {
  StatementReset reset{select_};
  std::vector<ScoreRow> rows;
  if (sqlite3_bind_int(select_, 1, limit) != SQLITE_OK) fail("cannot read the scores");
  int step;
  while ((step = sqlite3_step(select_)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
    const int length = sqlite3_column_bytes(select_, 0);
    rows.push_back({text ? std::string(text, static_cast<size_t>(length)) : std::string(),
                    static_cast<std::int32_t>(sqlite3_column_int(select_, 1))});
  }
  if (step != SQLITE_DONE) fail("cannot read the scores");
  return rows;
}

std::int64_t ScoreStore::dataVersion() const {
  StatementReset reset{version_};
  if (sqlite3_step(version_) != SQLITE_ROW) fail("cannot read the scores");
  return sqlite3_column_int64(version_, 0);
}

}  // namespace scoreserver
