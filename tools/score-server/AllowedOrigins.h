#pragma once
// The other origins whose pages may read the score routes' answers (CORS), for a game served from
// somewhere other than this server. The server's own pages need none of this: one origin serves
// the game and its scores. An origin not named gets no CORS field, so its page cannot read.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

  /// The fields that let the page of `sentOrigin` (a request's Origin field) read an answer, when
  /// that origin is named; with any named, the one that says answers differ by Origin. Made from
  /// the field alone, so they can be kept for an answer that comes after its request has gone.
  std::vector<std::pair<std::string, std::string>> fieldsFor(const std::string& sentOrigin) const;

  /// Adds fieldsFor(the request's Origin) to `response`.
  void admit(const Request& request, Response& response) const;

  /// The answer to a preflight (OPTIONS with Origin and Access-Control-Request-Method) from a
  /// named origin asking for GET or HEAD; nothing for every other request.
  std::optional<Response> preflight(const Request& request) const;

 private:
  bool named(const std::string& sent) const;

  std::vector<std::string> origins_;
};

}  // namespace scoreserver
