#pragma once
// Scores in one SQLite file: one connection writes (write-ahead log, synchronous FULL, so a
// commit is on the disk before it returns), another reads, so lists never wait for a sync, and a
// third copies the log into the file now and then, so commits never wait for that either.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "score-server/ScoreBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace scoreserver {

class SqliteBackend : public ScoreBackend {
 public:
  /// Opens `path` (":memory:" for a database in memory), creating the file and its table when
  /// missing and upgrading an older schema.
  /// Throws StoreError when the file cannot be opened, is not a score database or has a newer
  /// schema; such a file is left exactly as it was.
  explicit SqliteBackend(const std::string& path);
  ~SqliteBackend() override;
  SqliteBackend(const SqliteBackend&) = delete;
  SqliteBackend& operator=(const SqliteBackend&) = delete;

  std::vector<StoredRow> commit(std::span<const ScoreWrite> batch) override;
  std::vector<StoredRow> best(int limit) override;
  std::vector<RankedRow> search(const std::string& part, int limit) override;
  std::optional<std::uint64_t> changeStamp() override;
  std::optional<std::uint64_t> changeStampAtOnce() override;
  /// SQLite takes one writer at a time.
  unsigned writers() const override { return 1; }

 private:
  [[noreturn]] void fail(sqlite3* db, const std::string& what) const;
  void openSchema();
  StoredRow store(const ScoreWrite& write);
  void checkpointLoop();
  void close();

  std::string path_;
  sqlite3* writer_ = nullptr;
  sqlite3* reader_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* markProven_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* search_ = nullptr;
  sqlite3_stmt* version_ = nullptr;
  std::mutex writeMutex_;  // one statement at a time on each connection
  std::mutex ownReadMutex_;
  std::mutex* readMutex_ = &ownReadMutex_;  // the writer's, when the reader is the writer
  // The log is copied into the file by a connection of its own, so no commit waits for that.
  sqlite3* checkpointer_ = nullptr;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopping_ = false;
  std::thread checkpointThread_;
};

}  // namespace scoreserver
