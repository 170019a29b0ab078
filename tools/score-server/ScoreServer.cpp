#include "score-server/ScoreServer.h"

#include "platform/net/Md5.h"

#include <openssl/crypto.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace scoreserver {

namespace {

constexpr const char* kTextType = "text/plain; charset=utf-8";

void reply(httplib::Response& response, int status, const std::string& body) {
  response.status = status;
  response.set_content(body, kTextType);
}

// The one value of a query parameter; a repeated parameter is as ambiguous as a missing one.
std::optional<std::string> single(const httplib::Request& request, const char* key) {
  if (request.get_param_value_count(key) != 1) return std::nullopt;
  return request.get_param_value(key);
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

// Control bytes are refused because the list separates names from scores with tabs and line
// feeds: a name holding them could forge rows of the list.
bool hasControlBytes(const std::string& name) {
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool sameHash(const std::string& sent, const std::string& expected) {
  // Constant-time, so the time to refuse tells nothing about how much of a guess was right.
  return sent.size() == expected.size() && CRYPTO_memcmp(sent.data(), expected.data(), sent.size()) == 0;
}

}  // namespace

ScoreServer::ScoreServer(ScoreStore& store, std::string secret, RequestLog log)
    : store_(store), secret_(std::move(secret)) {
  http_.Get("/addscore.php", [this](const httplib::Request& q, httplib::Response& r) { addScore(q, r); });
  http_.Get("/raravovi-score/display.php", [this](const httplib::Request& q, httplib::Response& r) { display(q, r); });
  // Short keep-alive so stop() is not held up by idle connections; no Nagle delay, since
  // httplib writes a response's head and body separately.
  http_.set_keep_alive_timeout(1);
  http_.set_tcp_nodelay(true);
  if (log) {
    http_.set_logger([log = std::move(log)](const httplib::Request& q, const httplib::Response& r) {
      log(q.method + " " + q.path + " " + std::to_string(r.status));
    });
  }
}

void ScoreServer::addScore(const httplib::Request& request, httplib::Response& response) {
  const auto name = single(request, "name");
  const auto scoreText = single(request, "score");
  const auto hash = single(request, "hash");
  if (!name || !scoreText || !hash) {
    return reply(response, 400, "name, score and hash must each be given once\n");
  }
  if (name->empty() || name->size() > kMaxNameBytes || hasControlBytes(*name)) {
    return reply(response, 400, "name must be 1 to 64 bytes without control characters\n");
  }
  const auto score = parseScore(*scoreText);
  if (!score) return reply(response, 400, "score must be a 32-bit decimal integer\n");
  // The check value covers the score exactly as sent, so "007" and "7" hash differently.
  if (!sameHash(*hash, zt::md5Hex(*name + *scoreText + secret_))) {
    return reply(response, 403, "hash does not match\n");
  }
  try {
    store_.add(*name, *score);
  } catch (const StoreError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return reply(response, 500, "score could not be stored\n");
  }
  reply(response, 200, "OK\n");
}

void ScoreServer::display(const httplib::Request& request, httplib::Response& response) {
  int limit = kMaxListRows;
  if (request.has_param("limit")) {
    const auto asked = single(request, "limit");
    const auto value = asked ? parseScore(*asked) : std::nullopt;
    if (!value || *value < 1 || *value > kMaxListRows) {
      return reply(response, 400, "limit must be a whole number from 1 to 100\n");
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
    return reply(response, 500, "scores could not be read\n");
  }
  reply(response, 200, body);
}

int ScoreServer::bind(const std::string& address, int port) {
  if (port == 0) return http_.bind_to_any_port(address);
  return http_.bind_to_port(address, port) ? port : -1;
}

bool ScoreServer::run() {
  runEntered_ = true;
  bool served = true;
  if (!stopRequested_) served = http_.listen_after_bind();
  runExited_ = true;
  return served;
}

void ScoreServer::stop() {
  stopRequested_ = true;
  if (!runEntered_) return;  // run() will see the request and not start listening
  // httplib ignores stop() until its accept loop is running, so wait for that (or for run() to end).
  while (!http_.is_running() && !runExited_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  http_.stop();
}

}  // namespace scoreserver
