/*
 * Keeps the scores in PostgreSQL through libpq. Construction borrows a connection, creates or
 * upgrades the tables inside one locked transaction, and then starts a listener. Later calls
 * borrow a lease from the pool and run their SQL through a Session, which turns a failure into
 * StoreUnavailable when a later try may succeed and into StoreError otherwise. A batch of writes
 * is stored and announced on the notification channel in the same transaction, while reads get a
 * second attempt when their connection turns out to be dead.
 */
#include "score-server/PgBackend.h"

#include <libpq-fe.h>

#include <charconv>

namespace scoreserver {

namespace {

// Servers starting at once take turns at the schema (an arbitrary key of this program's own).
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7021741123)";
constexpr const char* kCreateSchemaTable = "CREATE TABLE zantor_schema (version integer NOT NULL)";
// The insertion id breaks ties between equal scores: the earlier submission ranks first.
constexpr const char* kCreateScores =
    "CREATE TABLE scores (id bigserial PRIMARY KEY, name text NOT NULL, score integer NOT NULL,"
    " proven boolean NOT NULL DEFAULT false)";
// The default fills the rows already stored, so scores from version 1 count as unproven.
constexpr const char* kUpgradeFrom1 = "ALTER TABLE scores ADD COLUMN proven boolean NOT NULL DEFAULT false";
// Same order as kSelect's ORDER BY, so the best rows can be read from the index without sorting
// the table.
constexpr const char* kIndex = "CREATE INDEX IF NOT EXISTS scores_best ON scores (score DESC, id ASC)";
constexpr const char* kSelect =
    "SELECT name, score, proven, id FROM scores ORDER BY score DESC, id ASC LIMIT $1::integer";
// translate() folds ASCII letters only, as the caller has folded the part, so both backends find
// the same rows.
constexpr const char* kSearch =
    "SELECT name, score, proven,"
    " (SELECT count(*) FROM scores AS b WHERE b.score > s.score) +"
    " (SELECT count(*) FROM scores AS b WHERE b.score = s.score AND b.id < s.id) + 1"
    " FROM scores AS s"
    " WHERE strpos(translate(name, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz'), $1::text) > 0"
    " ORDER BY score DESC, id ASC LIMIT $2::integer";
// Takes the oldest unproven row with this name and score. With equal rows 3 and 8 both unproven,
// the first proof marks 3, the next marks 8, and a third returns no row.
constexpr const char* kMarkProven =
    "UPDATE scores SET proven = true WHERE id = (SELECT id FROM scores WHERE name = $1::text AND score = $2::integer"
    " AND NOT proven ORDER BY id LIMIT 1 FOR UPDATE) RETURNING id";
constexpr const char* kInsertProven =
    "INSERT INTO scores (name, score, proven) VALUES ($1::text, $2::integer, true) RETURNING id";
constexpr const char* kInsert = "INSERT INTO scores (name, score) VALUES ($1::text, $2::integer) RETURNING id";

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// A fault of the connection or a momentary state of the server: the same request may work later.
bool passing(const char* sqlState) {
  // Errors that libpq raises itself carry no SQLSTATE either, so they land here too.
  if (!sqlState) return true;  // no answer at all: the connection failed
  const std::string_view state = sqlState;
  // Connection faults (08), server shutdown or start (57P), exhausted resources (53),
  // serialization failure and deadlock. The P matters: 57P01, a shutdown, passes, while 57014, a
  // cancelled query, does not.
  return state.starts_with("08") || state.starts_with("57P") || state.starts_with("53") || state == "40001" ||
         state == "40P01";
}

// Runs statements on one borrowed connection and maps their failures to the store's exceptions. It
// holds the lease and the label by reference, so both must outlive it. PQexecParams accepts a
// single command per call, which is why BEGIN, the work and COMMIT are separate runs.
class Session {
 public:
  Session(PgPool::Lease& lease, const std::string& label) : lease_(lease), label_(label) {}

  /// Runs `sql` with `params` (text, cast in the statement); throws unless it ends as `expected`.
  Result run(const char* sql, const std::vector<std::string>& params, ExecStatusType expected, const char* what) {
    // These point into the strings of `params`, which must stay unchanged until PQexecParams
    // returns.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p.c_str());
    Result result(PQexecParams(lease_.get(), sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0),
                  &PQclear);
    // PQresultStatus reports a null result as a fatal error, so a call that got no result falls
    // through to the handling below.
    if (PQresultStatus(result.get()) == expected) return result;
    // The connection's state and error text are read before the lease is marked broken.
    const bool lost = PQstatus(lease_.get()) != CONNECTION_OK;
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    const std::string message = "score database " + label_ + ": " + what + ": " +
                                oneLinePgMessage(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(lease_.get()));
    // Done for every failure, even a plain SQL error: the statement may have left a transaction
    // open and aborted, which the next borrower must not inherit.
    lease_.broken();
    if (lost || passing(state)) throw StoreUnavailable(message);
    throw StoreError(message);
  }
  Result run(const char* sql, ExecStatusType expected, const char* what) { return run(sql, {}, expected, what); }

 private:
  PgPool::Lease& lease_;
  const std::string& label_;
};

// Text that is not a number, or does not fit, leaves 0.
std::int32_t intValue(const PGresult* result, int row, int column) {
  const char* text = PQgetvalue(result, row, column);
  std::int32_t value = 0;
  std::from_chars(text, text + PQgetlength(result, row, column), value);
  return value;
}

std::int64_t int64Value(const PGresult* result, int row, int column) {
  const char* text = PQgetvalue(result, row, column);
  std::int64_t value = 0;
  std::from_chars(text, text + PQgetlength(result, row, column), value);
  return value;
}

// Expects name, score and proven as columns 0 to 2, the order both kSelect and kSearch use.
// Booleans arrive as the text "t" or "f".
ScoreRow rowAt(const PGresult* result, int row) {
  return ScoreRow{std::string(PQgetvalue(result, row, 0), static_cast<std::size_t>(PQgetlength(result, row, 0))),
                  intValue(result, row, 1), PQgetvalue(result, row, 2)[0] == 't'};
}

// Reads once more on a fresh connection when the borrowed one had died while idle.
template <typename Read>
auto reading(PgPool& pool, Read read) {
  // The lease ends with each turn, so the dead connection is given up before another is borrowed.
  // Writes do not come through here: a commit whose answer was lost may have been stored, and
  // repeating it could add the scores twice.
  for (int attempt = 0;; ++attempt) {
    PgPool::Lease lease = pool.borrow();
    try {
      return read(lease);
    } catch (const StoreUnavailable&) {
      // A failure on a live connection, such as a deadlock, goes straight to the caller, as does
      // any failure of the second attempt.
      if (attempt > 0 || PQstatus(lease.get()) == CONNECTION_OK) throw;
    }
  }
}

}  // namespace

PgBackend::PgBackend(const std::string& url, std::size_t connections) : pool_(parsePgUrl(url), connections) {
  {
    // Optional so that the lease can be made inside the first try and still be held for the
    // second; the enclosing block returns it before the listener starts.
    std::optional<PgPool::Lease> lease;
    try {
      lease.emplace(pool_.borrow());
    } catch (const StoreUnavailable& e) {
      throw StoreError(std::string(e.what()) + " (cannot connect at start)");
    }
    try {
      openSchema(*lease);
    } catch (const StoreUnavailable& e) {
      throw StoreError(e.what());
    }
  }
  // The callback captures `this`, so the backend must stay at its address while the listener
  // lives.
  listener_ = std::make_unique<PgListener>(pool_.info(), [this] { pool_.dropIdle(); });
}

void PgBackend::openSchema(PgPool::Lease& lease) {
  Session session(lease, pool_.label());
  session.run("BEGIN", PGRES_COMMAND_OK, "cannot open it");
  // "already exists, skipping" is what a second server's start is expected to meet: no notice.
  session.run("SET LOCAL client_min_messages = warning", PGRES_COMMAND_OK, "cannot open it");
  // Held until the transaction ends. A second server waits here and then sees the tables the first
  // one committed, instead of creating them again.
  session.run(kSchemaLock, PGRES_TUPLES_OK, "cannot lock its schema");
  Result tables = session.run(
      "SELECT to_regclass('zantor_schema') IS NOT NULL, to_regclass('scores') IS NOT NULL", PGRES_TUPLES_OK,
      "cannot read its tables");
  const bool versioned = PQgetvalue(tables.get(), 0, 0)[0] == 't';
  const bool hasScores = PQgetvalue(tables.get(), 0, 1)[0] == 't';
  // Always throws, so the checks below can rely on what they have ruled out.
  auto refuse = [&](const std::string& why) {
    lease.broken();  // the transaction goes with the connection
    throw StoreError("score database " + pool_.label() + ": " + why);
  };
  int version = 0;
  if (!versioned && hasScores) refuse("its scores table is not a score server's (it has no zantor_schema table)");
  if (!versioned) {
    session.run(kCreateSchemaTable, PGRES_COMMAND_OK, "cannot create its schema");
    session.run(kCreateScores, PGRES_COMMAND_OK, "cannot create its schema");
    session.run("INSERT INTO zantor_schema (version) VALUES (0)", PGRES_COMMAND_OK, "cannot create its schema");
    // The new table already has the `proven` column, so the upgrade step is skipped; the 0 just
    // inserted is replaced by the UPDATE before the commit.
    version = kSchemaVersion;
  } else {
    Result found = session.run("SELECT version FROM zantor_schema", PGRES_TUPLES_OK, "cannot read its schema version");
    if (PQntuples(found.get()) != 1) refuse("its zantor_schema table must hold exactly one version");
    version = intValue(found.get(), 0, 0);
    if (version > kSchemaVersion)
      refuse("schema version " + std::to_string(version) + " is newer than this server's " +
             std::to_string(kSchemaVersion) + "; run the newer zantor-score-server that wrote it");
    // Also catches a version that could not be parsed, which intValue gives as 0.
    if (version < 1) refuse("schema version " + std::to_string(version) + " is not one this server knows");
    if (!hasScores) refuse("it has a schema version but no scores table");
  }
  if (version == 1) session.run(kUpgradeFrom1, PGRES_COMMAND_OK, "cannot upgrade its schema from version 1");
  session.run(kIndex, PGRES_COMMAND_OK, "cannot create its index");
  session.run("UPDATE zantor_schema SET version = $1::integer", {std::to_string(kSchemaVersion)}, PGRES_COMMAND_OK,
              "cannot write its schema version");
  session.run("COMMIT", PGRES_COMMAND_OK, "cannot write its schema");
}

std::vector<StoredRow> PgBackend::commit(std::span<const ScoreWrite> batch) {
  // An INSERT with no VALUES rows would be a syntax error.
  if (batch.empty()) return {};
  PgPool::Lease lease = pool_.borrow();
  bool proofs = false;
  for (const ScoreWrite& write : batch) proofs = proofs || write.proof;
  // One proof sends the whole batch this way, because each proven write must first learn whether a
  // stored row matched.
  if (proofs) return commitInTransaction(lease, batch);
  // One statement is one transaction and one round trip: the rows, then the notification that
  // carries them to the other servers once the commit is durable.
  std::string sql = "WITH added AS (INSERT INTO scores (name, score) VALUES ";
  std::vector<std::string> params;
  params.reserve(batch.size() * 2);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    // Two writes give "($1::text, $2::integer), ($3::text, $4::integer)". PostgreSQL allows 65535
    // parameters in a statement, so a batch may hold at most 32767 writes.
    sql += (i ? ", ($" : "($") + std::to_string(2 * i + 1) + "::text, $" + std::to_string(2 * i + 2) + "::integer)";
    params.push_back(batch[i].name);
    params.push_back(std::to_string(batch[i].score));
  }
  // PostgreSQL rejects a notification payload of 8000 bytes or more, which would undo the insert
  // as well, so rows over the limit are left out of it. The full text still comes back as column
  // 0.
  sql += std::string(" RETURNING id, score, proven, name), changed AS (SELECT coalesce(json_agg(json_build_array("
                     "id, score, proven, name)), '[]')::text AS rows FROM added)"
                     " SELECT rows, pg_notify('") +
         kScoresChannel + "', CASE WHEN octet_length(rows) <= " + std::to_string(kMaxChangePayload) +
         " THEN rows ELSE '' END) FROM changed";
  Result result = Session(lease, pool_.label()).run(sql.c_str(), params, PGRES_TUPLES_OK, "cannot store scores");
  std::optional<std::vector<StoredRow>> rows = parseChangedRows(PQgetvalue(result.get(), 0, 0));
  if (rows) return *rows;
  // Stored all the same; the kept list is read again rather than told.
  listener_->forget();
  return {};
}

std::vector<StoredRow> PgBackend::commitInTransaction(PgPool::Lease& lease, std::span<const ScoreWrite> batch) {
  Session session(lease, pool_.label());
  session.run("BEGIN", PGRES_COMMAND_OK, "cannot store scores");
  std::vector<StoredRow> rows;
  for (const ScoreWrite& write : batch) {
    const std::vector<std::string> params{write.name, std::to_string(write.score)};
    Result stored(nullptr, &PQclear);
    if (write.proof) stored = session.run(kMarkProven, params, PGRES_TUPLES_OK, "cannot mark a score proven");
    // Reached with no result for a plain write, or with no row when a proof matched nothing
    // stored; either way a new row is inserted.
    if (!stored || PQntuples(stored.get()) == 0)
      stored = session.run(write.proof ? kInsertProven : kInsert, params, PGRES_TUPLES_OK, "cannot store a score");
    rows.push_back(StoredRow{int64Value(stored.get(), 0, 0), ScoreRow{write.name, write.score, write.proof}});
  }
  // Measured in bytes, like octet_length in the single-statement path.
  const std::string payload = changedRowsText(rows);
  session.run("SELECT pg_notify($1::text, $2::text)",
              {kScoresChannel, payload.size() <= kMaxChangePayload ? payload : std::string()}, PGRES_TUPLES_OK,
              "cannot store scores");
  session.run("COMMIT", PGRES_COMMAND_OK, "cannot store scores");
  return rows;
}

std::vector<StoredRow> PgBackend::best(int limit) {
  return reading(pool_, [&](PgPool::Lease& lease) {
    Result result = Session(lease, pool_.label()).run(kSelect, {std::to_string(limit)}, PGRES_TUPLES_OK,
                                                      "cannot read the scores");
    std::vector<StoredRow> rows;
    for (int i = 0; i < PQntuples(result.get()); ++i)
      rows.push_back(StoredRow{int64Value(result.get(), i, 3), rowAt(result.get(), i)});
    return rows;
  });
}

// `part` must already be in lower case, since the statement folds just the stored names. Column 3
// is the rank among all scores, not the row's id: with scores 90, 80 and 80, the later 80 has one
// above it and one earlier equal, so 1 + 1 + 1 = 3.
std::vector<RankedRow> PgBackend::search(const std::string& part, int limit) {
  return reading(pool_, [&](PgPool::Lease& lease) {
    Result result = Session(lease, pool_.label()).run(kSearch, {part, std::to_string(limit)}, PGRES_TUPLES_OK,
                                                      "cannot search the scores");
    std::vector<RankedRow> rows;
    for (int i = 0; i < PQntuples(result.get()); ++i)
      rows.push_back(RankedRow{int64Value(result.get(), i, 3), rowAt(result.get(), i)});
    return rows;
  });
}

}  // namespace scoreserver
