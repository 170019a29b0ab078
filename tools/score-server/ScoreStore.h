#pragma once
// The score server's stored scores: an SQLite file or a shared PostgreSQL database behind one
// face, writes gathered into group commits, and the best-scores list kept in memory until any
// server changes what is stored.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "score-server/GroupCommit.h"
#include "score-server/ScoreBackend.h"

namespace scoreserver {

/// How a store is opened.
struct StoreOptions {
  /// Pooled connections to a PostgreSQL database (besides the one that listens for changes).
  std::size_t connections = 8;
};

/// The scores of one database; safe to use from the server's worker threads at once.
class ScoreStore {
 public:
  /// Opens `database`: a postgresql://USER@HOST:PORT/DB address, or else the path of an SQLite
  /// file, created with its table when missing. Throws StoreError (one line) when it cannot be
  /// opened, is not a score database, or has a newer schema; such a database is left as it was.
  explicit ScoreStore(const std::string& database, StoreOptions options = {});
  /// Makes the writes still queued durable, then closes the database.
  ~ScoreStore();
  ScoreStore(const ScoreStore&) = delete;
  ScoreStore& operator=(const ScoreStore&) = delete;

  /// Queues `write` for the next group commit; `done` is told, on a writer thread, once it is
  /// durable or has failed.
  void submit(ScoreWrite write, GroupCommit::Done done);
  /// Stores one score and returns once it is durable. Throws StoreError (StoreUnavailable when
  /// the database is out of reach for now).
  void add(const std::string& name, std::int32_t score);
  /// Marks a score proven (or stores it proven) and returns once that is durable; throws as add().
  void prove(const std::string& name, std::int32_t score);

  /// Up to `limit` scores, best first; equal scores in the order they were stored. The last list
  /// read is kept until a score is stored through any server.
  std::vector<ScoreRow> best(int limit) const;
  /// The list best() copies from: the kept rows, of which the first `count` answer `limit`.
  struct Listing {
    std::shared_ptr<const std::vector<StoredRow>> rows;  ///< the same object until the list changes
    std::size_t count = 0;
  };
  Listing listing(int limit) const;
  /// The kept list when it still holds and that is known without waiting; else nothing.
  std::optional<Listing> keptListing(int limit) const;
  /// Up to `limit` scores whose name holds `part` (ASCII letters in either case), best first,
  /// each with its rank in the whole list.
  std::vector<RankedRow> search(const std::string& part, int limit) const;

 private:
  void write(ScoreWrite write);
  /// Puts rows this or another server stored into the kept list, where they rank (cache lock held).
  void keep(const std::vector<StoredRow>& rows) const;
  /// The kept list, if it answers `limit` as the stamp stands (cache lock held).
  bool keptAnswers(int limit, const std::optional<std::uint64_t>& stamp) const;

  std::unique_ptr<ScoreBackend> backend_;
  std::unique_ptr<GroupCommit> commits_;
  mutable std::mutex cacheMutex_;
  // Every list request reads the same rows until a score comes in: kept, not read again.
  // The rows of this store's own commits go in at once, so a list asked for after a submission's
  // answer shows it; other servers' come through the backend's changes or a new read.
  mutable std::shared_ptr<const std::vector<StoredRow>> cached_ = std::make_shared<const std::vector<StoredRow>>();
  mutable int cachedLimit_ = 0;
  mutable std::uint64_t cachedStamp_ = 0;
  mutable bool cacheValid_ = false;
};

}  // namespace scoreserver
