#pragma once
// The other origins whose pages may read the score routes' answers (CORS), for a game served from
// somewhere other than this server. The server's own pages need none of this: one origin serves
// the game and its scores. An origin not named gets no CORS field, so its page cannot read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "score-server/HttpServer.h"

namespace scoreserver {

class AllowedOrigins {
 public:
  /// Adds `origin` ("https://games.example.org", "http://localhost:8000"), as a browser writes it
  /// in its Origin field; a default port and one closing "/" are dropped. False, with `problem`
  /// one line, for text that is not an http or https origin ("*" and paths among them).
  bool add(std::string_view origin, std::string& problem);

  /// Whether none is named.
  bool empty() const { return origins_.empty(); }

  /// Adds to `response` the fields that let the page of the request's Origin read it, when that
  /// origin is named; with any named, says that answers differ by Origin.
  void admit(const Request& request, Response& response) const;

  /// The answer to a preflight (OPTIONS with Origin and Access-Control-Request-Method) from a
  /// named origin asking for GET or HEAD; nothing for every other request.
  std::optional<Response> preflight(const Request& request) const;

 private:
  bool named(const Request& request, std::string& origin) const;

  std::vector<std::string> origins_;
};

}  // namespace scoreserver
