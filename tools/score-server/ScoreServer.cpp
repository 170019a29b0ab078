#include "score-server/ScoreServer.h"

#include "platform/net/Md5.h"
#include "score-server/PlayerName.h"

#include <openssl/crypto.h>

#include <charconv>
#include <cstdio>
#include <optional>

namespace scoreserver {

namespace {

Response reply(int status, std::string body) { return Response{status, std::move(body), {}}; }

// The one value of a query parameter; a repeated parameter is as ambiguous as a missing one.
std::optional<std::string> single(const Request& request, const char* key) {
  if (request.count(key) != 1) return std::nullopt;
  return request.value(key);
}

// A decimal 32-bit integer as the game writes it: optional "-", digits, nothing else.
std::optional<std::int32_t> parseScore(const std::string& text) {
  // from_chars takes no "+", no white space and no out-of-range value, which is what we want.
  const char* last = text.data() + text.size();
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

bool sameHash(const std::string& sent, const std::string& expected) {
  // Constant-time, so the time to refuse tells nothing about how much of a guess was right.
  return sent.size() == expected.size() && CRYPTO_memcmp(sent.data(), expected.data(), sent.size()) == 0;
}

}  // namespace

ScoreServer::ScoreServer(ScoreStore& store, std::string secret, RequestLog log, ServerLimits limits)
    : store_(store),
      secret_(std::move(secret)),
      http_([this](const Request& request) { return handle(request); }, limits, std::move(log)) {}

Response ScoreServer::handle(const Request& request) {
  const bool routed = request.path == "/addscore.php" || request.path == "/raravovi-score/display.php";
  if (!routed) return reply(404, "no such path\n");
  if (request.method != "GET" && request.method != "HEAD") {
    return Response{405, "only GET is served here\n", {{"Allow", "GET, HEAD"}}};
  }
  return request.path == "/addscore.php" ? addScore(request) : display(request);
}

Response ScoreServer::addScore(const Request& request) {
  const auto name = single(request, "name");
  const auto scoreText = single(request, "score");
  const auto hash = single(request, "hash");
  if (!name || !scoreText || !hash) {
    return reply(400, "name, score and hash must each be given once\n");
  }
  if (!isAcceptableName(*name)) {
    return reply(400, "name must be 1 to 64 bytes of UTF-8 text without control characters or direction overrides\n");
  }
  const auto score = parseScore(*scoreText);
  if (!score) return reply(400, "score must be a 32-bit decimal integer\n");
  // An address that has sent too many wrong check values is not told whether this one is right.
  const auto now = GuessThrottle::Clock::now();
  if (const auto wait = guesses_.waitFor(request.client, now); wait.count() > 0) {
    return Response{429,
                    "too many wrong check values from this address\n",
                    {{"Retry-After", std::to_string((wait.count() + 999) / 1000)}}};
  }
  // The check value covers the score exactly as sent, so "007" and "7" hash differently.
  if (!sameHash(*hash, zt::md5Hex(*name + *scoreText + secret_))) {
    guesses_.recordWrong(request.client, now);
    return reply(403, "hash does not match\n");
  }
  try {
    store_.add(*name, *score);
  } catch (const StoreError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return reply(500, "score could not be stored\n");
  }
  return reply(200, "OK\n");
}

Response ScoreServer::display(const Request& request) {
  int limit = kMaxListRows;
  if (request.count("limit") > 0) {
    const auto asked = single(request, "limit");
    const auto value = asked ? parseScore(*asked) : std::nullopt;
    if (!value || *value < 1 || *value > kMaxListRows) {
      return reply(400, "limit must be a whole number from 1 to 100\n");
    }
    limit = *value;
  }
  std::string body;
  try {
    for (const ScoreRow& row : store_.best(limit)) {
      body += row.name;
      body += '\t';
      body += std::to_string(row.score);
      body += '\n';
    }
  } catch (const StoreError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return reply(500, "scores could not be read\n");
  }
  return reply(200, std::move(body));
}

int ScoreServer::bind(const std::string& address, int port) { return http_.bind(address, port); }

bool ScoreServer::run() { return http_.run(); }

void ScoreServer::stop() { http_.stop(); }

}  // namespace scoreserver
