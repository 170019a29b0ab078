#include "harness/FuzzHarness.h"
#include "platform/core/Utf8.h"
#include "platform/net/Md5.h"
#include "score-server/RequestParser.h"
#include "score-server/ScoreServer.h"

namespace fuzzing {

namespace {

constexpr const char* kSecret = "k3y9";

// A submission whose hash is "auto" gets the right check value, so the fuzzer reaches the store
// without having to find MD5 collisions.
void signIfAsked(scoreserver::Request& request) {
  auto name = request.value("name");
  auto score = request.value("score");
  for (auto& [key, value] : request.query)
    if (key == "hash" && value == "auto" && name && score) value = zt::md5Hex(*name + *score + kSecret);
}

// Every line of a list is "name<TAB>score": a stored name must never forge another row.
std::string listProblem(const std::string& body) {
  size_t at = 0;
  while (at < body.size()) {
    size_t lf = body.find('\n', at);
    if (lf == std::string::npos) return "the list does not end with a line feed";
    std::string_view line(body.data() + at, lf - at);
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos)
      return "a list line is not one name and one score";
    if (!zt::isValidUtf8(line.substr(0, tab))) return "a listed name is not UTF-8";
    at = lf + 1;
  }
  return {};
}

}  // namespace

std::string fuzzScoreServer(std::string_view input) {
  scoreserver::ScoreStore store(":memory:");
  scoreserver::ScoreServer server(store, kSecret);
  const scoreserver::RequestLimits limits;
  std::string_view rest = input;
  while (!rest.empty()) {
    scoreserver::ParseResult parsed = scoreserver::parseRequest(rest, limits);
    if (parsed.kind == scoreserver::ParseResult::Kind::NeedMore) return {};
    if (parsed.kind == scoreserver::ParseResult::Kind::Failed) {
      if (parsed.status < 400 || parsed.status > 599) return "a refusal with a status that is not an error";
      return {};
    }
    if (parsed.consumed == 0 || parsed.consumed > rest.size()) return "a request consumed nothing or too much";
    rest.remove_prefix(parsed.consumed);
    // The body is dropped unread, as the server does.
    rest.remove_prefix(std::min(rest.size(), parsed.request.contentLength));
    signIfAsked(parsed.request);
    scoreserver::Response response = server.handle(parsed.request);
    if (response.status < 200 || response.status > 599) return "an answer with an impossible status";
    if (response.status == 200 && parsed.request.path == "/raravovi-score/display.php") {
      if (auto problem = listProblem(response.body); !problem.empty()) return problem;
    }
  }
  return {};
}

}  // namespace fuzzing
