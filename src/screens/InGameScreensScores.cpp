// The online score submission of the in-game screens: one checked GET request per score.
#include <string>

#include "platform/data/Config.h"
#include "platform/core/Engine.h"
#include "platform/net/Http.h"
#include "platform/core/Log.h"
#include "platform/net/Md5.h"
#include "screens/InGameScreens.h"
#include "screens/ScoreQuery.h"

// Submits one score: AddScore gives up with a log line when the suffix or host setting is
// unusable, otherwise hashes name, score and suffix through Md5Sum and sends the request. The
// coroutine suspends there until the answer is in. Only a request that did not fail clears the
// posted run and loads the score list; a failure is logged and leaves the current scene in place.
zt::Sequence InGameScreens::AddScore(std::string name, int32_t score) {
  const zt::Config& config = zt::Engine::current().config();
  // The suffix is shared with the service; without one no check value can be right.
  std::string suffix = config.get("score.secretSuffix");
  if (suffix.empty()) {
    zt::log("Score not submitted: no secret suffix is configured (score.secretSuffix)");
    co_return;
  }
  std::string host = config.get("score.addHost");
  if (!isScoreHost(host)) {
    zt::warn("Score not submitted: the setting score.addHost must be host or host:port, not \"" + host + "\"");
    co_return;
  }
  std::string scoreText = std::to_string(score);
  // The check value covers the name as passed in, while the address carries the escaped one.
  std::string hash = Md5Sum(name + scoreText + suffix);
  std::string escaped = escapeScoreName(name);
  zt::log("Name: " + name + " Escape: " + escaped);

  auto request =
      zt::http().get("http://" + host + "/addscore.php?name=" + escaped + "&score=" + scoreText + "&hash=" + hash);
  co_await request;
  if (request->failed()) {
    zt::log("Error posting results: " + request->error());
  } else {
    zt::log("SCORE POSTED!");
    if (zt::GameObject* manager = zt::find("Game Manager")) zt::destroy(*manager);
    clearPostedRun();
    zt::loadScene("scores");
    zt::setTimeScale(1);
  }
  co_await zt::WaitForSeconds{2};
}

std::string InGameScreens::Md5Sum(const std::string& strToEncrypt) {
  std::string hex = zt::md5Hex(strToEncrypt);
  // Keeps the hash at 32 digits: one of 30 would get two zeros in front.
  if (hex.size() < 32) hex.insert(0, 32 - hex.size(), '0');
  return hex;
}
