#pragma once
// The score server's stored scores: one SQLite table, touched only through bound statements.
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace scoreserver {

/// A stored score as the list shows it.
struct ScoreRow {
  /// The player name exactly as it was submitted (decoded).
  std::string name;
  /// The submitted score.
  std::int32_t score = 0;
};

/// Why the score database could not be opened, read or written; the text names the file.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The scores of one database file; safe to use from the server's worker threads at once.
class ScoreStore {
 public:
  /// Opens `path`, creating the file and its table when missing. Throws StoreError when the file
  /// cannot be opened or is not a score database; such a file is left exactly as it was.
  explicit ScoreStore(const std::string& path);
  ~ScoreStore();
  ScoreStore(const ScoreStore&) = delete;
  ScoreStore& operator=(const ScoreStore&) = delete;

  /// Stores one score. Throws StoreError when the write fails.
  void add(const std::string& name, std::int32_t score);
  /// Up to `limit` scores, best first; equal scores in the order they were stored. The last list
  /// read is kept until a score is added here or another connection changes the file.
  std::vector<ScoreRow> best(int limit) const;

 private:
  [[noreturn]] void fail(const std::string& what) const;
  std::vector<ScoreRow> select(int limit) const;
  std::int64_t dataVersion() const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* version_ = nullptr;
  mutable std::mutex mutex_;  // one connection, so one statement at a time; guards the cache too
  // Every list request reads the same rows until a score comes in: kept, not read again.
  mutable std::vector<ScoreRow> cached_;
  mutable int cachedLimit_ = 0;
  mutable std::int64_t cachedVersion_ = 0;
  mutable bool cacheValid_ = false;
};

}  // namespace scoreserver
