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
      [backend = backend_.get()](std::span<const ScoreWrite> batch) { backend->commit(batch); }, backend_->writers());
}

// The writers finish with the backend still open.
ScoreStore::~ScoreStore() { commits_.reset(); }

void ScoreStore::submit(ScoreWrite write, GroupCommit::Done done) {
  commits_->submit(std::move(write), [this, done = std::move(done)](const WriteOutcome& outcome) {
    // A list asked for after the answer must show the score, whatever the backend has noticed.
    if (outcome.kind == WriteOutcome::Kind::Stored) ownCommits_.fetch_add(1);
    done(outcome);
  });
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
  return std::vector<ScoreRow>(kept.rows->begin(), kept.rows->begin() + static_cast<std::ptrdiff_t>(kept.count));
}

ScoreStore::Listing ScoreStore::listing(int limit) const {
  std::lock_guard lock(cacheMutex_);
  const std::uint64_t own = ownCommits_.load();
  const std::optional<std::uint64_t> stamp = backend_->changeStamp();
  // A shorter list is the head of a longer one, and so is a list that came out short.
  const bool cacheHolds = cacheValid_ && stamp && *stamp == cachedStamp_ && own == cachedOwnCommits_ &&
                          (limit <= cachedLimit_ || cached_->size() < static_cast<size_t>(cachedLimit_));
  if (!cacheHolds) {
    cacheValid_ = false;
    cached_ = std::make_shared<const std::vector<ScoreRow>>(backend_->best(limit));
    cachedLimit_ = limit;
    cachedStamp_ = stamp.value_or(0);
    cachedOwnCommits_ = own;
    cacheValid_ = stamp.has_value();
  }
  return Listing{cached_, std::min(cached_->size(), static_cast<size_t>(std::max(limit, 0)))};
}

std::optional<ScoreStore::Listing> ScoreStore::keptListing(int limit) const {
  std::unique_lock lock(cacheMutex_, std::try_to_lock);
  if (!lock || !cacheValid_ || (limit > cachedLimit_ && cached_->size() >= static_cast<size_t>(cachedLimit_)))
    return std::nullopt;
  if (ownCommits_.load() != cachedOwnCommits_) return std::nullopt;
  const std::optional<std::uint64_t> stamp = backend_->changeStampAtOnce();
  if (!stamp || *stamp != cachedStamp_) return std::nullopt;
  return Listing{cached_, std::min(cached_->size(), static_cast<size_t>(std::max(limit, 0)))};
}

std::vector<RankedRow> ScoreStore::search(const std::string& part, int limit) const {
  return backend_->search(asciiLower(part), limit);
}

}  // namespace scoreserver
