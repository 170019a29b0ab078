#pragma once
// A PostgreSQL address as the command line gives it, postgresql://USER@HOST:PORT/DB. A password
// never rides in it (the command line is visible to every user of the machine, and ends up in
// logs): libpq takes it from PGPASSWORD or a passfile (~/.pgpass, or PGPASSFILE).
#include <string>
#include <string_view>
#include <vector>

namespace scoreserver {

/// A parsed address, with what the logs may show of it.
struct PgConnectionInfo {
  /// The address as given, handed to libpq as its dbname (libpq expands it).
  std::string url;
  /// "postgresql://USER@HOST:PORT/DB" with what the address gave of these; never a password.
  std::string label;
};

/// Whether `database` names a PostgreSQL database rather than an SQLite file.
bool isPostgresUrl(std::string_view database);

/// Parses `url`; throws StoreError (one line, no password) when it is malformed or carries a password.
PgConnectionInfo parsePgUrl(const std::string& url);

/// libpq's message on one line, without its trailing line end.
std::string oneLinePgMessage(std::string_view message);

}  // namespace scoreserver
