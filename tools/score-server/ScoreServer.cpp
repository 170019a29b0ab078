#include "score-server/ScoreServer.h"

#include "platform/net/Md5.h"
#include "score-server/PlayerName.h"

#include <openssl/crypto.h>

#include <charconv>
#include <future>
#include <memory>
#include <optional>

#include "score-server/ScorePage.h"
#include "score-server/SiteConfig.h"

namespace scoreserver {

namespace {

Response reply(int status, std::string body) { return Response{status, std::move(body), {}}; }

// The database is away or busy: the client may try again shortly.
Response unavailable() { return Response{503, "scores are unavailable for now; try again shortly\n", {{"Retry-After", "1"}}}; }

constexpr const char* kAddPath = "/addscore.php";
constexpr const char* kListPath = "/raravovi-score/display.php";
constexpr const char* kPagePath = "/";
// The web build's folder is served beneath this path (kPlayPath with its closing "/").
constexpr std::string_view kWebPath = "/play";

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

ScoreServer::ScoreServer(ScoreStore& store, std::string secret, RequestLog log, ServerLimits limits,
                         std::optional<ReplayLimits> replays)
    : store_(store),
      secret_(std::move(secret)),
      proofs_(replays ? std::make_unique<ProofChecker>(*replays) : nullptr),
      http_(HttpServer::DeferringHandler([this](const Request& request, Reply reply) {
              auto shared = std::make_shared<Reply>(std::move(reply));
              serve(request, [shared](Response response) { shared->send(std::move(response)); });
            }),
            withUploads(std::move(limits)), std::move(log)) {
  // A list kept in memory is answered where the request was read, without a worker's turn.
  http_.answerAtOnce([this](const Request& request) { return keptList(request); });
}

ScoreServer::~ScoreServer() = default;

ServerLimits ScoreServer::withUploads(ServerLimits limits) {
  limits.uploads.emplace_back(kProofPath, kMaxProofBytes);
  return limits;
}

Response ScoreServer::handle(const Request& request) {
  std::promise<Response> answered;
  std::future<Response> response = answered.get_future();
  serve(request, [&answered](Response r) { answered.set_value(std::move(r)); });
  return response.get();
}

void ScoreServer::serve(const Request& request, Answer answer) {
  const std::string_view path = request.path;
  if (path == kProofPath) {
    if (request.method != "POST") return answer(Response{405, "only POST is served here\n", {{"Allow", "POST"}}});
    return proveScore(request, std::move(answer));
  }
  if (path == kAddPath || path == kListPath) {
    if (auto preflight = origins_.preflight(request)) return answer(std::move(*preflight));
    answer = readableFrom(request, std::move(answer));
  } else if (files_ && path.starts_with(kWebPath) &&
             (path.size() == kWebPath.size() || path[kWebPath.size()] == '/')) {
    return answer(webBuild(request));
  } else if (path != kPagePath) {
    return answer(reply(404, "no such path\n"));
  }
  if (request.method != "GET" && request.method != "HEAD") {
    return answer(Response{405, "only GET is served here\n", {{"Allow", "GET, HEAD"}}});
  }
  if (path == kAddPath) return addScore(request, std::move(answer));
  answer(path == kListPath ? display(request) : page(request));
}

Response ScoreServer::webBuild(const Request& request) const {
  const std::string_view beneath = std::string_view(request.path).substr(kWebPath.size());
  if (beneath == kSiteConfigName) {
    if (request.method != "GET" && request.method != "HEAD")
      return Response{405, "only GET and HEAD are served here\n", {{"Allow", "GET, HEAD"}}};
    return siteConfig(webSecret_);
  }
  if (!beneath.empty()) return files_->serve(request, beneath);
  // "/play" itself: the folder's page is at "/play/", where its relative addresses resolve.
  if (request.method != "GET" && request.method != "HEAD")
    return Response{405, "only GET and HEAD are served here\n", {{"Allow", "GET, HEAD"}}};
  const std::size_t query = request.target.find('?');
  return Response{301,
                  "the game is at " + std::string(kPlayPath) + "\n",
                  {{"Location", kPlayPath + (query == std::string::npos ? std::string() : request.target.substr(query))}}};
}

ScoreServer::Answer ScoreServer::readableFrom(const Request& request, Answer answer) const {
  auto fields = origins_.fieldsFor(request.field("Origin"));
  if (fields.empty()) return answer;
  // The answer may come from the writer after the request, and this server, have gone: it keeps
  // its fields, not the origins.
  return [fields = std::move(fields), answer = std::move(answer)](Response response) {
    response.headers.insert(response.headers.end(), fields.begin(), fields.end());
    answer(std::move(response));
  };
}

std::optional<Response> ScoreServer::refusal(const std::string& client, const std::optional<std::string>& name,
                                             const std::optional<std::string>& scoreText,
                                             const std::optional<std::string>& hash) {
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
  if (const auto wait = guesses_.waitFor(client, now); wait.count() > 0) {
    return Response{429,
                    "too many wrong check values from this address\n",
                    {{"Retry-After", std::to_string((wait.count() + 999) / 1000)}}};
  }
  // The check value covers the score exactly as sent, so "007" and "7" hash differently.
  const bool right = sameHash(*hash, zt::md5Hex(*name + *scoreText + secret_)) ||
                     (!webSecret_.empty() && sameHash(*hash, zt::md5Hex(*name + *scoreText + webSecret_)));
  if (!right) {
    guesses_.recordWrong(client, now);
    return reply(403, "hash does not match\n");
  }
  return std::nullopt;
}

Response ScoreServer::storeOutcome(const WriteOutcome& outcome, ProblemLog& problems, const char* failed) {
  switch (outcome.kind) {
    case WriteOutcome::Kind::Stored:
      return reply(200, "OK\n");
    case WriteOutcome::Kind::Unavailable:
      problems.note(outcome.problem);
      return unavailable();
    case WriteOutcome::Kind::Failed:
      break;
  }
  problems.note(outcome.problem);
  return reply(500, failed);
}

void ScoreServer::addScore(const Request& request, Answer answer) {
  const auto name = single(request, "name");
  const auto scoreText = single(request, "score");
  if (auto refused = refusal(request.client, name, scoreText, single(request, "hash")))
    return answer(std::move(*refused));
  // Answered from the writer once the group holding this score is durable; the store may outlive
  // this server, so the answer holds only what it needs.
  store_.submit(ScoreWrite{*name, *parseScore(*scoreText), false},
                [problems = problems_, answer = std::move(answer)](const WriteOutcome& outcome) {
                  answer(storeOutcome(outcome, *problems, "score could not be stored\n"));
                });
}

std::optional<int> ScoreServer::listLimit(const Request& request) {
  if (request.count("limit") == 0) return kMaxListRows;
  const auto asked = single(request, "limit");
  const auto value = asked ? parseScore(*asked) : std::nullopt;
  if (!value || *value < 1 || *value > kMaxListRows) return std::nullopt;
  return *value;
}

Response ScoreServer::listAnswer(const ScoreStore::Listing& listing) {
  // The same list is asked for over and over between changes: its text is made once.
  std::lock_guard lock(listTextMutex_);
  if (listing.rows != listTextRows_ || listing.count != listTextCount_) {
    listTextRows_ = listing.rows;
    listTextCount_ = listing.count;
    listText_.clear();
    for (std::size_t i = 0; i < listing.count; ++i) {
      const ScoreRow& row = (*listing.rows)[i].row;
      listText_ += row.name;
      listText_ += '\t';
      listText_ += std::to_string(row.score);
      listText_ += '\n';
    }
  }
  return reply(200, listText_);
}

std::optional<Response> ScoreServer::keptList(const Request& request) {
  if (request.path != kListPath || (request.method != "GET" && request.method != "HEAD")) return std::nullopt;
  const std::optional<int> limit = listLimit(request);
  const std::optional<ScoreStore::Listing> listing = limit ? store_.keptListing(*limit) : std::nullopt;
  if (!listing) return std::nullopt;
  Response response = listAnswer(*listing);
  origins_.admit(request, response);
  return response;
}

Response ScoreServer::display(const Request& request) {
  const std::optional<int> limit = listLimit(request);
  if (!limit) return reply(400, "limit must be a whole number from 1 to 100\n");
  return reading([&] { return listAnswer(store_.listing(*limit)); });
}

Response ScoreServer::page(const Request& request) {
  return reading([&] { return scorePage(store_, request, files_ != nullptr); });
}

Response ScoreServer::reading(const std::function<Response()>& read) {
  try {
    return read();
  } catch (const StoreUnavailable& e) {
    problems_->note(e.what());
    return unavailable();
  } catch (const StoreError& e) {
    problems_->note(e.what());
    return reply(500, "scores could not be read\n");
  }
}

void ScoreServer::proveScore(const Request& request, Answer answer) {
  if (!proofs_) return answer(Response{503, "this server does not replay recordings\n", {}});
  std::string problem;
  std::optional<ProofRequest> proof = parseProofRequest(request.body, problem);
  if (!proof) return answer(reply(400, problem + "\n"));
  if (auto refused = refusal(request.client, proof->name, proof->scoreText, proof->hash))
    return answer(std::move(*refused));
  const std::int32_t score = *parseScore(proof->scoreText);
  const std::string name = proof->name;
  proofs_->check(std::move(*proof), score, request.client,
                 [store = &store_, problems = problems_, name, score,
                  answer = std::move(answer)](const ReplayVerdict& verdict) {
                   if (!verdict.problem.empty()) problems->note(verdict.problem);
                   if (!verdict.proven)
                     return answer(reply(verdict.status, "recording refused: " + verdict.reason + "\n"));
                   store->submit(ScoreWrite{name, score, true}, [problems, answer](const WriteOutcome& outcome) {
                     answer(storeOutcome(outcome, *problems, "proof could not be stored\n"));
                   });
                 });
}

int ScoreServer::bind(const std::string& address, int port) { return http_.bind(address, port); }

bool ScoreServer::run() { return http_.run(); }

void ScoreServer::stop() { http_.stop(); }

}  // namespace scoreserver
