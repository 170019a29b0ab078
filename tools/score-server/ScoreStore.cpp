#include "score-server/ScoreStore.h"

#include <algorithm>
#include <cstddef>
#include <future>

#include "score-server/PgBackend.h"
#include "score-server/PgConnectionInfo.h"
#include "score-server/SqliteBackend.h"

namespace scoreserver {

namespace {

std::unique_ptr<ScoreBackend> openBackend(const std::string& database, const StoreOptions& options) {
  if (isPostgresUrl(database)) return std::make_unique<PgBackend>(database, options.connections);
  return std::make_unique<SqliteBackend>(database);
}

std::string asciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

ScoreStore::ScoreStore(const std::string& database, StoreOptions options)
    : backend_(openBackend(database, options)) {
  commits_ = std::make_unique<GroupCommit>(
      [this](std::span<const ScoreWrite> batch) {
        const std::vector<StoredRow> rows = backend_->commit(batch);
        std::lock_guard lock(cacheMutex_);
        keep(rows);
      },
      backend_->writers());
}

// The writers finish with the backend still open.
ScoreStore::~ScoreStore() { commits_.reset(); }

void ScoreStore::submit(ScoreWrite write, GroupCommit::Done done) { commits_->submit(std::move(write), std::move(done)); }

namespace {

// The list's order: best score first, equal scores in the order they were stored.
bool ranksBefore(const StoredRow& a, const StoredRow& b) {
  return a.row.score != b.row.score ? a.row.score > b.row.score : a.id < b.id;
}

}  // namespace

void ScoreStore::keep(const std::vector<StoredRow>& rows) const {
  if (!cacheValid_ || rows.empty()) return;
  auto list = std::make_shared<std::vector<StoredRow>>(*cached_);
  for (const StoredRow& row : rows) {
    // A row heard again (its own notification, or one the last read already had) replaces itself.
    std::erase_if(*list, [&](const StoredRow& kept) { return kept.id == row.id; });
    list->insert(std::upper_bound(list->begin(), list->end(), row, ranksBefore), row);
  }
  // The best `cachedLimit_` of what was kept and what came are the best of all: a row that ranks
  // below them, new or marked, is one the list does not show.
  if (list->size() > static_cast<std::size_t>(cachedLimit_)) list->resize(static_cast<std::size_t>(cachedLimit_));
  cached_ = std::move(list);
}

bool ScoreStore::keptAnswers(int limit, const std::optional<std::uint64_t>& stamp) const {
  // A shorter list is the head of a longer one, and so is a list that held every stored score.
  return cacheValid_ && stamp && *stamp == cachedStamp_ &&
         (limit <= cachedLimit_ || cached_->size() < static_cast<size_t>(cachedLimit_));
}

void ScoreStore::write(ScoreWrite write) {
  std::promise<WriteOutcome> promise;
  std::future<WriteOutcome> outcome = promise.get_future();
  submit(std::move(write), [&promise](const WriteOutcome& o) { promise.set_value(o); });
  const WriteOutcome ended = outcome.get();
  if (ended.kind == WriteOutcome::Kind::Unavailable) throw StoreUnavailable(ended.problem);
  if (ended.kind == WriteOutcome::Kind::Failed) throw StoreError(ended.problem);
}

void ScoreStore::add(const std::string& name, std::int32_t score) { write(ScoreWrite{name, score, false}); }

void ScoreStore::prove(const std::string& name, std::int32_t score) { write(ScoreWrite{name, score, true}); }

std::vector<ScoreRow> ScoreStore::best(int limit) const {
  const Listing kept = listing(limit);
  std::vector<ScoreRow> rows;
  for (std::size_t i = 0; i < kept.count; ++i) rows.push_back((*kept.rows)[i].row);
  return rows;
}

ScoreStore::Listing ScoreStore::listing(int limit) const {
  std::lock_guard lock(cacheMutex_);
  const std::optional<std::uint64_t> stamp = backend_->changeStamp();
  if (keptAnswers(limit, stamp)) {
    keep(backend_->takeChanges());
  } else {
    cacheValid_ = false;
    // What was heard before the read is in it.
    backend_->takeChanges();
    cached_ = std::make_shared<const std::vector<StoredRow>>(backend_->best(limit));
    cachedLimit_ = limit;
    cachedStamp_ = stamp.value_or(0);
    cacheValid_ = stamp.has_value();
  }
  return Listing{cached_, std::min(cached_->size(), static_cast<size_t>(std::max(limit, 0)))};
}

std::optional<ScoreStore::Listing> ScoreStore::keptListing(int limit) const {
  std::unique_lock lock(cacheMutex_, std::try_to_lock);
  if (!lock || !keptAnswers(limit, backend_->changeStampAtOnce())) return std::nullopt;
  keep(backend_->takeChanges());
  return Listing{cached_, std::min(cached_->size(), static_cast<size_t>(std::max(limit, 0)))};
}

std::vector<RankedRow> ScoreStore::search(const std::string& part, int limit) const {
  return backend_->search(asciiLower(part), limit);
}

}  // namespace scoreserver
