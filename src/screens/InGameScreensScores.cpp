// The online score submission of the in-game screens: one checked GET request per score, and the
// proof of a recorded run.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/data/Config.h"
#include "platform/core/Engine.h"
#include "platform/net/Http.h"
#include "platform/core/Log.h"
#include "platform/net/Md5.h"
#include "screens/InGameScreens.h"
#include "screens/ScoreQuery.h"

namespace {

/// Sends the run's recording so far with its score to the service's proof route, which replays it
/// and marks the score proven; the answer is logged when it comes, whatever scene is up by then.
void sendProof(const std::string& host, const std::string& name, const std::string& scoreText,
               const std::string& hash) {
  const auto& recording = zt::Engine::current().recordingSoFar;
  if (!recording) {
    zt::log("No proof sent: this run is not recorded (--record)");
    return;
  }
  const nlohmann::json body = {{"name", name}, {"score", scoreText}, {"hash", hash}, {"recording", recording()}};
  auto request = zt::http().postJson("http://" + host + "/proofs", body.dump());
  zt::http().whenDone(request, [](const zt::HttpRequest& done) {
    if (done.failed())
      zt::log("Proof refused: " + done.error() + (done.text().empty() ? "" : " " + done.text()));
    else
      zt::log("Proof accepted: the score is proven");
  });
}

}  // namespace

std::shared_ptr<zt::HttpRequest> InGameScreens::startSubmission(const std::string& name, int32_t score) {
  const zt::Config& config = zt::Engine::current().config();
  // The suffix is shared with the service; without one no check value can be right.
  std::string suffix = config.get("score.secretSuffix");
  if (suffix.empty()) {
    zt::log("Score not submitted: no secret suffix is configured (score.secretSuffix)");
    return nullptr;
  }
  std::string host = config.get("score.addHost");
  if (!isScoreHost(host)) {
    zt::warn("Score not submitted: the setting score.addHost must be host or host:port, not \"" + host + "\"");
    return nullptr;
  }
  std::string scoreText = std::to_string(score);
  std::string hash = Md5Sum(name + scoreText + suffix);
  std::string escaped = escapeScoreName(name);
  zt::log("Name: " + name + " Escape: " + escaped);
  return zt::http().get("http://" + host + "/addscore.php?name=" + escaped + "&score=" + scoreText + "&hash=" + hash);
}

void InGameScreens::scorePosted() {
  zt::log("SCORE POSTED!");
  if (zt::GameObject* manager = zt::find("Game Manager")) zt::destroy(*manager);
  clearPostedRun();
  zt::loadScene("scores");
  zt::setTimeScale(1);
}

zt::Sequence InGameScreens::AddScore(std::string name, int32_t score) {
  auto request = startSubmission(name, score);
  if (!request) co_return;
  co_await request;
  if (request->failed())
    zt::log("Error posting results: " + request->error());
  else
    scorePosted();
  co_await zt::WaitForSeconds{2};
}

zt::Sequence InGameScreens::PostRecordedScore(std::string name, int32_t score) {
  auto request = startSubmission(name, score);
  if (request) co_await request;
  if (request && !request->failed()) {
    const zt::Config& config = zt::Engine::current().config();
    // The frame that recorded the name has ended by now, so the recording holds it.
    if (config.get("score.sendProof", "false") == "true") {
      const std::string scoreText = std::to_string(score);
      sendProof(config.get("score.addHost"), name, scoreText, Md5Sum(name + scoreText + config.get("score.secretSuffix")));
    }
    scorePosted();
    co_return;
  }
  if (request) zt::log("Error posting results: " + request->error());
  // The local table holds the score; the run ends as it does offline.
  Menu();
}

std::string InGameScreens::Md5Sum(const std::string& strToEncrypt) {
  std::string hex = zt::md5Hex(strToEncrypt);
  if (hex.size() < 32) hex.insert(0, 32 - hex.size(), '0');
  return hex;
}
