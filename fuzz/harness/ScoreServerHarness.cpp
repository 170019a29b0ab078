#include "harness/FuzzHarness.h"
#include "platform/core/Utf8.h"
#include "platform/net/Md5.h"
#include "score-server/RequestParser.h"
#include "score-server/ScoreServer.h"

#include <fstream>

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

constexpr const char* kOutside = "OUTSIDE THE WEB ROOT";

// A web root beside a file that must never be served, with links that point out of it and one
// that stays in; made once for all inputs.
struct WebSite {
  ScratchDir dir;
  std::shared_ptr<const scoreserver::StaticFiles> files;

  WebSite() {
    namespace fs = std::filesystem;
    const fs::path site = dir.path() / "site";
    fs::create_directories(site / "icons");
    std::ofstream(dir.path() / "outside.txt") << kOutside;
    std::ofstream(site / "index.html") << "<!doctype html>";
    std::ofstream(site / "zantor.0123456789abcdef.wasm") << "wasm";
    std::ofstream(site / "zantor.0123456789abcdef.wasm.br") << "br";
    std::ofstream(site / "icons" / "icon-192.png") << "png";
    std::error_code ec;
    fs::create_symlink("../outside.txt", site / "escape", ec);
    fs::create_symlink("..", site / "up", ec);
    fs::create_symlink("index.html", site / "inside", ec);
    std::string problem;
    files = scoreserver::StaticFiles::open(site.string(), problem);
  }
};

}  // namespace

std::string fuzzScoreServer(std::string_view input) {
  scoreserver::ScoreStore store(":memory:");
  scoreserver::ScoreServer server(store, kSecret);
  static const WebSite site;
  if (!site.files) return "the web root could not be opened";
  server.serveFiles(site.files);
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
    if (response.body.find(kOutside) != std::string::npos) return "a file outside the web root was served";
    if (response.status == 200 && parsed.request.path == "/raravovi-score/display.php") {
      if (auto problem = listProblem(response.body); !problem.empty()) return problem;
    }
  }
  return {};
}

}  // namespace fuzzing
