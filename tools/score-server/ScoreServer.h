#pragma once
// The web score service: a submission path checked with an MD5 value over the pair and a shared
// secret, a list path answered as tab- and line-separated text, the same list as a page for
// people, and a path that takes a run's recording as the proof of its score.
#include "score-server/AllowedOrigins.h"
#include "score-server/GuessThrottle.h"
#include "score-server/HttpServer.h"
#include "score-server/PlayerName.h"
#include "score-server/ProblemLog.h"
#include "score-server/ProofChecker.h"
#include "score-server/ScoreStore.h"
#include "score-server/StaticFiles.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace scoreserver {

/// Most rows the list returns, and its default length.
inline constexpr int kMaxListRows = 100;

/// Where a recording of a run is sent with its score, to be replayed and the score marked proven.
inline constexpr const char* kProofPath = "/proofs";

/// Serves "/addscore.php", "/raravovi-score/display.php", the page "/" and "/proofs" over one
/// ScoreStore, and the web build under "/play/" when given one.
class ScoreServer {
 public:
  /// Receives one line per answered request (method, path without query, status).
  using RequestLog = HttpServer::RequestLog;
  /// Takes the answer to one request, on whichever thread has it.
  using Answer = std::function<void(Response)>;

  /// A server over `store` that accepts submissions hashed with `secret`; `log` may be empty.
  /// With `replays`, recordings sent to "/proofs" are replayed within those limits; without,
  /// that path answers 503.
  ScoreServer(ScoreStore& store, std::string secret, RequestLog log = {}, ServerLimits limits = {},
              std::optional<ReplayLimits> replays = std::nullopt);
  ~ScoreServer();
  ScoreServer(const ScoreServer&) = delete;
  ScoreServer& operator=(const ScoreServer&) = delete;

  /// Binds `address`:`port` (0 picks a free port) and listens. Returns the bound port, or -1.
  int bind(const std::string& address, int port);
  /// Serves on the bound socket until stop(); returns false when serving could not go on.
  bool run();
  /// Ends run() from any thread, also when run() has not started yet (it then returns at once).
  void stop();
  /// Where the operator's lines about the database and the replays go (before run()); without
  /// this, to stderr. `sink` must not block: it is called on the threads that answer.
  void logProblemsTo(ProblemLog::Sink sink) { problems_->writeTo(std::move(sink)); }

  /// The answer to one request, once it is there (safe from several threads).
  Response handle(const Request& request);
  /// Answers one request through `answer`, at once or once its write is durable.
  void serve(const Request& request, Answer answer);

  /// Serves the web build from `files` under "/play/" (and leads the page "/" to it), telling it
  /// to keep its scores here; with a `webSecret`, handed to it as its check-value suffix, its
  /// submissions are taken too. Before run().
  void serveFiles(std::shared_ptr<const StaticFiles> files, std::string webSecret = {}) {
    files_ = std::move(files);
    webSecret_ = std::move(webSecret);
  }
  /// Lets the pages of `origins` read the score routes' answers; before run().
  void allowOrigins(AllowedOrigins origins) { origins_ = std::move(origins); }

 private:
  static ServerLimits withUploads(ServerLimits limits);
  /// `answer`, adding the fields that let a named other origin's page read it.
  Answer readableFrom(const Request& request, Answer answer) const;
  /// The answer for a path under "/play": a file of the web build, or the way to its folder.
  Response webBuild(const Request& request) const;
  std::optional<Response> refusal(const std::string& client, const std::optional<std::string>& name,
                                  const std::optional<std::string>& scoreText, const std::optional<std::string>& hash);
  static Response storeOutcome(const WriteOutcome& outcome, ProblemLog& problems, const char* failed);
  void addScore(const Request& request, Answer answer);
  static std::optional<int> listLimit(const Request& request);
  Response listAnswer(const ScoreStore::Listing& listing);
  std::optional<Response> keptList(const Request& request);
  Response display(const Request& request);
  Response page(const Request& request);
  /// The answer `read` makes of the stored scores, or the store's failure as an answer.
  Response reading(const std::function<Response()>& read);
  void proveScore(const Request& request, Answer answer);

  ScoreStore& store_;
  std::string secret_;
  std::string webSecret_;  // public: the web build is given it; accepted beside secret_
  GuessThrottle guesses_;
  std::shared_ptr<const StaticFiles> files_;
  AllowedOrigins origins_;
  std::shared_ptr<ProblemLog> problems_ = std::make_shared<ProblemLog>();
  std::unique_ptr<ProofChecker> proofs_;
  std::mutex listTextMutex_;
  std::shared_ptr<const std::vector<StoredRow>> listTextRows_;  // the list the text was made of
  std::size_t listTextCount_ = 0;
  std::string listText_;
  HttpServer http_;
};

}  // namespace scoreserver
