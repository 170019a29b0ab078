#pragma once
// What the score server keeps, behind one face: an SQLite file on this machine, or a PostgreSQL
// database that several servers share. Each backend keeps a schema version, upgrades an older
// schema in one transaction and refuses a newer one.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace scoreserver {

/// The schema this server writes: 1 was the plain table of names and scores, 2 adds the mark of
/// a score whose recording replayed to it.
inline constexpr int kSchemaVersion = 2;

/// A stored score as the lists show it.
struct ScoreRow {
  /// The player name exactly as it was submitted (decoded).
  std::string name;
  /// The submitted score.
  std::int32_t score = 0;
  /// Whether a recording of the run was replayed to this score and name.
  bool proven = false;
};

/// A score with its place in the whole list (1 for the best; equal scores in the order stored).
struct RankedRow {
  std::int64_t rank = 0;
  ScoreRow row;
};

/// A score with the id that orders it after every score stored before it.
struct StoredRow {
  std::int64_t id = 0;
  ScoreRow row;
};

/// One write: a new score, or the proof of one.
struct ScoreWrite {
  std::string name;
  std::int32_t score = 0;
  /// A proof marks the earliest unproven score of this name and value proven, and stores the
  /// score already proven when there is none.
  bool proof = false;
};

/// Why the score database could not be opened, read or written; the text names the database
/// (never a password).
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The database cannot be reached or is busy for now; the same request may succeed later.
class StoreUnavailable : public StoreError {
 public:
  using StoreError::StoreError;
};

/// One backend. Every member may be called from several threads at once.
class ScoreBackend {
 public:
  virtual ~ScoreBackend() = default;

  /// Stores every write of `batch` in one transaction and returns once that is durable, with the
  /// rows as they now stand (each new score, each score marked proven). Throws StoreUnavailable or
  /// StoreError, and then nothing of the batch is stored.
  virtual std::vector<StoredRow> commit(std::span<const ScoreWrite> batch) = 0;
  /// Up to `limit` scores, best first; equal scores in the order they were stored.
  virtual std::vector<StoredRow> best(int limit) = 0;
  /// Up to `limit` scores whose name holds `part` (ASCII letters in either case), best first.
  virtual std::vector<RankedRow> search(const std::string& part, int limit) = 0;
  /// A stamp that differs whenever the stored scores may have changed since it was taken; nothing
  /// when that cannot be known now, and then no list may be kept.
  virtual std::optional<std::uint64_t> changeStamp() = 0;
  /// The stamp when it can be had without waiting for anything (another thread's read); else nothing.
  virtual std::optional<std::uint64_t> changeStampAtOnce() = 0;
  /// The rows other servers have stored or marked since the last call, for a backend that hears
  /// them row by row (their changes then leave the stamp as it is); a row may come more than once.
  virtual std::vector<StoredRow> takeChanges() { return {}; }
  /// How many transactions may usefully be under way at once.
  virtual unsigned writers() const = 0;
};

}  // namespace scoreserver
