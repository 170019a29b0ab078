#include "score-server/SqliteBackend.h"

#include <sqlite3.h>

#include <chrono>

namespace scoreserver {

namespace {

// The insertion id breaks ties between equal scores: the earlier submission ranks first.
constexpr const char* kCreate =
    "CREATE TABLE scores ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " proven INTEGER NOT NULL DEFAULT 0)";
// Schema 1 had no version number and no mark: the column is added, every stored score unproven.
constexpr const char* kUpgradeFrom1 = "ALTER TABLE scores ADD COLUMN proven INTEGER NOT NULL DEFAULT 0";
// The list walks this index in order instead of sorting every stored score for each request; the
// rank of a search row counts along it.
constexpr const char* kIndex = "CREATE INDEX IF NOT EXISTS scores_best ON scores (score DESC, id ASC)";
constexpr const char* kInsert = "INSERT INTO scores (name, score, proven) VALUES (?1, ?2, ?3)";
constexpr const char* kMarkProven =
    "UPDATE scores SET proven = 1 WHERE id = "
    "(SELECT id FROM scores WHERE name = ?1 AND score = ?2 AND proven = 0 ORDER BY id LIMIT 1) RETURNING id";
constexpr const char* kSelect = "SELECT name, score, proven, id FROM scores ORDER BY score DESC, id ASC LIMIT ?1";
// lower() folds ASCII letters only, as the caller has folded the part.
constexpr const char* kSearch =
    "SELECT name, score, proven,"
    " (SELECT COUNT(*) FROM scores AS b WHERE b.score > s.score) +"
    " (SELECT COUNT(*) FROM scores AS b WHERE b.score = s.score AND b.id < s.id) + 1"
    " FROM scores AS s WHERE instr(lower(name), ?1) > 0 ORDER BY score DESC, id ASC LIMIT ?2";
// Changes when another connection (the writer, another server on the same file, an operator's
// sqlite3) has committed since this connection last looked.
constexpr const char* kVersion = "PRAGMA data_version";

// Resets a statement however the step that used it ended, so the next use starts clean.
struct StatementReset {
  sqlite3_stmt* statement;
  ~StatementReset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

// The name, score and proven mark in a result row's first three columns.
ScoreRow rowOf(sqlite3_stmt* statement) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  const int length = sqlite3_column_bytes(statement, 0);
  return ScoreRow{text ? std::string(text, static_cast<size_t>(length)) : std::string(),
                  static_cast<std::int32_t>(sqlite3_column_int(statement, 1)), sqlite3_column_int(statement, 2) != 0};
}

bool busy(sqlite3* db) {
  const int code = sqlite3_errcode(db) & 0xFF;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

int intResult(sqlite3* db, const char* sql, bool& ok) {
  sqlite3_stmt* statement = nullptr;
  int value = 0;
  ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW;
  if (ok) value = sqlite3_column_int(statement, 0);
  sqlite3_finalize(statement);
  return value;
}

sqlite3* openConnection(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw StoreError("score database " + path + ": " + message);
  }
  // Another server process on the same file should make us wait briefly, not fail at once.
  sqlite3_busy_timeout(db, 2000);
  return db;
}

}  // namespace

SqliteBackend::SqliteBackend(const std::string& path) : path_(path) {
  try {
    writer_ = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    openSchema();
    // Only now that the file is known to be ours may its journal change: a foreign file is left
    // as it was. With the log a commit is one sync, and readers never wait for a writer.
    sqlite3_exec(writer_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (sqlite3_exec(writer_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(writer_, kInsert, -1, &insert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(writer_, kMarkProven, -1, &markProven_, nullptr) != SQLITE_OK)
      fail(writer_, "cannot prepare its statements");
    // An in-memory database exists for one connection only: it reads through the writer's.
    if (path == ":memory:") {
      reader_ = writer_;
      readMutex_ = &writeMutex_;
    } else {
      reader_ = openConnection(path, SQLITE_OPEN_READWRITE);
      sqlite3_exec(writer_, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
      checkpointer_ = openConnection(path, SQLITE_OPEN_READWRITE);
      checkpointThread_ = std::thread([this] { checkpointLoop(); });
    }
    if (sqlite3_prepare_v2(reader_, kSelect, -1, &select_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(reader_, kSearch, -1, &search_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(reader_, kVersion, -1, &version_, nullptr) != SQLITE_OK)
      fail(reader_, "cannot prepare its statements");
  } catch (...) {
    close();
    throw;
  }
}

SqliteBackend::~SqliteBackend() { close(); }

void SqliteBackend::checkpointLoop() {
  std::unique_lock lock(checkpointMutex_);
  while (!checkpointWake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stopping_; })) {
    lock.unlock();
    // PASSIVE copies what no reader still needs and never blocks a writer or a reader.
    sqlite3_wal_checkpoint_v2(checkpointer_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
  }
}

void SqliteBackend::close() {
  if (checkpointThread_.joinable()) {
    {
      std::lock_guard lock(checkpointMutex_);
      stopping_ = true;
    }
    checkpointWake_.notify_all();
    checkpointThread_.join();
  }
  sqlite3_close(checkpointer_);
  checkpointer_ = nullptr;
  for (sqlite3_stmt* statement : {insert_, markProven_, select_, search_, version_}) sqlite3_finalize(statement);
  insert_ = markProven_ = select_ = search_ = version_ = nullptr;
  if (reader_ != writer_) sqlite3_close(reader_);
  sqlite3_close(writer_);
  reader_ = writer_ = nullptr;
}

void SqliteBackend::fail(sqlite3* db, const std::string& what) const {
  const std::string message = "score database " + path_ + ": " + what + ": " + sqlite3_errmsg(db);
  if (busy(db)) throw StoreUnavailable(message);
  throw StoreError(message);
}

void SqliteBackend::openSchema() {
  // Looking and changing in one write transaction: two servers starting on one file never both
  // upgrade it, and a failed upgrade leaves the file as it was.
  if (sqlite3_exec(writer_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    fail(writer_, "cannot open it");
  auto rollBackAndFail = [this](const std::string& what) {
    const std::string message = "score database " + path_ + ": " + what + ": " + sqlite3_errmsg(writer_);
    sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw StoreError(message);
  };
  bool ok = false;
  int version = intResult(writer_, "PRAGMA user_version", ok);
  if (!ok) rollBackAndFail("cannot read its schema version");
  if (version > kSchemaVersion) {
    sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw StoreError("score database " + path_ + ": schema version " + std::to_string(version) +
                     " is newer than this server's " + std::to_string(kSchemaVersion) +
                     "; run the newer zantor-score-server that wrote it");
  }
  if (version == 0) {
    const int tables = intResult(writer_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'scores'", ok);
    if (!ok) rollBackAndFail("cannot read its tables");
    if (tables == 0) {
      if (sqlite3_exec(writer_, kCreate, nullptr, nullptr, nullptr) != SQLITE_OK) rollBackAndFail("cannot create its table");
      version = kSchemaVersion;
    } else {
      version = 1;  // the table of the servers before schema versions
    }
  }
  if (version == 1) {
    sqlite3_stmt* shape = nullptr;
    const bool ours = sqlite3_prepare_v2(writer_, "SELECT id, name, score FROM scores LIMIT 0", -1, &shape, nullptr) == SQLITE_OK;
    sqlite3_finalize(shape);
    if (!ours) rollBackAndFail("its scores table is not a score server's");
    if (sqlite3_exec(writer_, kUpgradeFrom1, nullptr, nullptr, nullptr) != SQLITE_OK)
      rollBackAndFail("cannot upgrade its schema from version 1");
  }
  const std::string setVersion = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
  if (sqlite3_exec(writer_, kIndex, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(writer_, setVersion.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    rollBackAndFail("cannot write its schema");
  if (sqlite3_exec(writer_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) rollBackAndFail("cannot write its schema");
}

StoredRow SqliteBackend::store(const ScoreWrite& write) {
  const int nameLength = static_cast<int>(write.name.size());
  const StoredRow stored{0, ScoreRow{write.name, write.score, write.proof}};
  if (write.proof) {
    StatementReset reset{markProven_};
    if (sqlite3_bind_text(markProven_, 1, write.name.data(), nameLength, SQLITE_TRANSIENT) != SQLITE_OK ||
        sqlite3_bind_int(markProven_, 2, write.score) != SQLITE_OK)
      fail(writer_, "cannot mark a score proven");
    const int step = sqlite3_step(markProven_);
    if (step == SQLITE_ROW) {
      const std::int64_t id = sqlite3_column_int64(markProven_, 0);
      if (sqlite3_step(markProven_) == SQLITE_DONE) return StoredRow{id, stored.row};
    }
    if (step != SQLITE_DONE) fail(writer_, "cannot mark a score proven");
  }
  StatementReset reset{insert_};
  if (sqlite3_bind_text(insert_, 1, write.name.data(), nameLength, SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_bind_int(insert_, 2, write.score) != SQLITE_OK || sqlite3_bind_int(insert_, 3, write.proof ? 1 : 0) != SQLITE_OK ||
      sqlite3_step(insert_) != SQLITE_DONE)
    fail(writer_, "cannot store a score");
  return StoredRow{sqlite3_last_insert_rowid(writer_), stored.row};
}

std::vector<StoredRow> SqliteBackend::commit(std::span<const ScoreWrite> batch) {
  std::lock_guard lock(writeMutex_);
  if (sqlite3_exec(writer_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    fail(writer_, "cannot store scores");
  try {
    std::vector<StoredRow> rows;
    rows.reserve(batch.size());
    for (const ScoreWrite& write : batch) rows.push_back(store(write));
    if (sqlite3_exec(writer_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(writer_, "cannot store scores");
    return rows;
  } catch (const StoreError&) {
    // A failed COMMIT may leave the transaction open; nothing of it is kept either way.
    if (!sqlite3_get_autocommit(writer_)) sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::vector<StoredRow> SqliteBackend::best(int limit) {
  std::lock_guard lock(*readMutex_);
  StatementReset reset{select_};
  std::vector<StoredRow> rows;
  if (sqlite3_bind_int(select_, 1, limit) != SQLITE_OK) fail(reader_, "cannot read the scores");
  int step;
  while ((step = sqlite3_step(select_)) == SQLITE_ROW) rows.push_back({sqlite3_column_int64(select_, 3), rowOf(select_)});
  if (step != SQLITE_DONE) fail(reader_, "cannot read the scores");
  return rows;
}

std::vector<RankedRow> SqliteBackend::search(const std::string& part, int limit) {
  std::lock_guard lock(*readMutex_);
  StatementReset reset{search_};
  std::vector<RankedRow> rows;
  if (sqlite3_bind_text(search_, 1, part.data(), static_cast<int>(part.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_bind_int(search_, 2, limit) != SQLITE_OK)
    fail(reader_, "cannot search the scores");
  int step;
  while ((step = sqlite3_step(search_)) == SQLITE_ROW) rows.push_back({sqlite3_column_int64(search_, 3), rowOf(search_)});
  if (step != SQLITE_DONE) fail(reader_, "cannot search the scores");
  return rows;
}

std::optional<std::uint64_t> SqliteBackend::changeStampAtOnce() {
  std::unique_lock lock(*readMutex_, std::try_to_lock);
  if (!lock) return std::nullopt;
  StatementReset reset{version_};
  if (sqlite3_step(version_) != SQLITE_ROW) return std::nullopt;
  return static_cast<std::uint64_t>(sqlite3_column_int64(version_, 0));
}

std::optional<std::uint64_t> SqliteBackend::changeStamp() {
  std::lock_guard lock(*readMutex_);
  StatementReset reset{version_};
  if (sqlite3_step(version_) != SQLITE_ROW) fail(reader_, "cannot read the scores");
  return static_cast<std::uint64_t>(sqlite3_column_int64(version_, 0));
}

}  // namespace scoreserver
