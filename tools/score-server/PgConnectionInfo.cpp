/*
 * Splits a PostgreSQL address with libpq's own parser, turns away one that holds a password, and
 * builds the label that logs may show; it also flattens libpq's messages to one line.
 */
#include "score-server/PgConnectionInfo.h"

#include <libpq-fe.h>

#include "score-server/ScoreBackend.h"

namespace scoreserver {

bool isPostgresUrl(std::string_view database) {
  return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::string oneLinePgMessage(std::string_view message) {
  std::string line;
  for (char c : message) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    // Skips a space at the start or after another one, so "FATAL:\n  no" becomes "FATAL: no"; the
    // loop below drops the one left at the end.
    if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
    line += c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

PgConnectionInfo parsePgUrl(const std::string& url) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
  if (!options) {
    // libpq's reason may quote the address, and so a password typed into it: only the kind of fault.
    PQfreemem(error);
    throw StoreError("score database: the PostgreSQL address is malformed; expected postgresql://USER@HOST:PORT/DB");
  }
  std::string user, host, port, dbname;
  bool password = false;
  for (PQconninfoOption* option = options; option->keyword; ++option) {
    const std::string_view keyword = option->keyword;
    // libpq leaves val null for an option the address does not set.
    const std::string value = option->val ? option->val : "";
    if (keyword == "password" && !value.empty()) password = true;
    if (keyword == "user") user = value;
    if (keyword == "host") host = value;
    if (keyword == "port") port = value;
    if (keyword == "dbname") dbname = value;
  }
  PQconninfoFree(options);
  if (password) {
    throw StoreError(
        "score database: the PostgreSQL address holds a password; give it through PGPASSWORD or a passfile "
        "(~/.pgpass or PGPASSFILE) instead");
  }
  std::string label = "postgresql://";
  if (!user.empty()) label += user + "@";
  // Brackets go round a lone IPv6 host, as in [::1]:5432, so its colons are not read as the
  // port's; a comma-separated host list stays bare.
  label += host.find(':') != std::string::npos && host.find(',') == std::string::npos ? "[" + host + "]" : host;
  if (!port.empty()) label += ":" + port;
  label += "/" + dbname;
  return PgConnectionInfo{url, label};
}

}  // namespace scoreserver
