#pragma once
// The web score service for local play and tests: a submission path checked with an MD5 value
// over the pair and a shared secret, and a list path answered as tab- and line-separated text.
#include "score-server/GuessThrottle.h"
#include "score-server/HttpServer.h"
#include "score-server/PlayerName.h"
#include "score-server/ScoreStore.h"

#include <string>
#include <string_view>

namespace scoreserver {

/// Most rows the list returns, and its default length.
inline constexpr int kMaxListRows = 100;

/// Serves "/addscore.php" and "/raravovi-score/display.php" over one ScoreStore.
class ScoreServer {
 public:
  /// Receives one line per answered request (method, path without query, status).
  using RequestLog = HttpServer::RequestLog;

  /// A server over `store` that accepts submissions hashed with `secret`; `log` may be empty.
  ScoreServer(ScoreStore& store, std::string secret, RequestLog log = {}, ServerLimits limits = {});
  ScoreServer(const ScoreServer&) = delete;
  ScoreServer& operator=(const ScoreServer&) = delete;

  /// Binds `address`:`port` (0 picks a free port) and listens. Returns the bound port, or -1.
  int bind(const std::string& address, int port);
  /// Serves on the bound socket until stop(); returns false when serving could not go on.
  bool run();
  /// Ends run() from any thread, also when run() has not started yet (it then returns at once).
  void stop();

  /// The answer to one request, as the network front hands it over (safe from several threads).
  Response handle(const Request& request);

 private:
  Response addScore(const Request& request);
  Response display(const Request& request);

  ScoreStore& store_;
  std::string secret_;
  GuessThrottle guesses_;
  HttpServer http_;
};

}  // namespace scoreserver
