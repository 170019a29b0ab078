#pragma once
// Scores in a PostgreSQL database that several servers share: a bounded pool of connections, a
// listener that hears every server's commits, and a schema version kept in the database.
#include <memory>
#include <string>

#include "score-server/PgListener.h"
#include "score-server/PgPool.h"
#include "score-server/ScoreBackend.h"

namespace scoreserver {

class PgBackend : public ScoreBackend {
 public:
  /// Connects to `url` (postgresql://USER@HOST:PORT/DB), creating or upgrading the schema, with at
  /// most `connections` pooled connections besides the listener's. Throws StoreError (one line)
  /// when the address is malformed or holds a password, the database cannot be reached, or its
  /// schema is newer or not a score server's.
  PgBackend(const std::string& url, std::size_t connections);

  std::vector<StoredRow> commit(std::span<const ScoreWrite> batch) override;
  std::vector<StoredRow> best(int limit) override;
  std::vector<RankedRow> search(const std::string& part, int limit) override;
  std::optional<std::uint64_t> changeStamp() override { return listener_->stamp(); }
  std::optional<std::uint64_t> changeStampAtOnce() override { return listener_->stamp(); }
  std::vector<StoredRow> takeChanges() override { return listener_->takeChanges(); }
  /// Two groups under way at once: one syncs while the next is sent.
  unsigned writers() const override { return 2; }

 private:
  void openSchema(PgPool::Lease& lease);
  std::vector<StoredRow> commitInTransaction(PgPool::Lease& lease, std::span<const ScoreWrite> batch);

  PgPool pool_;
  std::unique_ptr<PgListener> listener_;
};

}  // namespace scoreserver
