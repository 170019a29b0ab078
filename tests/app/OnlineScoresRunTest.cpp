// The online scores switch, played by the real program against the real score server on
// loopback: off (the default), a recorded score stays on the device and the online panel shows
// the unavailable row; on, it is posted after the name entry and the panel shows the service's
// list; on with the service away, the run ends as offline. A recorded run may send its proof.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "app/GameRun.h"
#include "score-server/ScoreServer.h"
#include "support/ReplayableGame.h"
#include "support/TestEngine.h"

namespace {

using game_run::Result;
using nlohmann::json;
using ::testing::HasSubstr;

constexpr const char* kSecret = "k3y9";
constexpr uint64_t kIdleSeed = 11;
constexpr const char* kPanel = "Game Manager/Online Panel";

game_run::Runner& runner() {
  static game_run::Runner r;
  return r;
}

/// The frame in which an idle classic run with kIdleSeed opens the score entry.
int64_t scoreEntryFrame() {
  static const int64_t entry =
      runner().run("# no input\n", kIdleSeed, {"--frames", "4000"}).firstFrameShowing("ScoreCanvas");
  return entry;
}

/// Idle to the score entry, then "Zed42" and Return, then `after` frames before quitting.
std::string nameEntryScript(int64_t after) {
  const int64_t entry = scoreEntryFrame();
  return std::to_string(entry + 5) + " text Zed42\n" + std::to_string(entry + 6) + " key Return\n" +
         std::to_string(entry + 6 + after) + " quit\n";
}

/// Proofs replayed by the game this build made.
std::optional<scoreserver::ReplayLimits> builtGameReplays(bool replays) {
  if (!replays) return std::nullopt;
  scoreserver::ReplayLimits limits;
  limits.game = zt::test::replayableGame();
  return limits;
}

/// A score server in this process on a free loopback port, replaying proofs when asked to.
struct Service {
  explicit Service(bool replays = false)
      : store((dir.path() / "scores.db").string()), server(store, kSecret, {}, {}, builtGameReplays(replays)) {
    port = server.bind("127.0.0.1", 0);
    thread = std::thread([this] { server.run(); });
  }
  ~Service() {
    server.stop();
    thread.join();
  }
  std::string config(bool online, bool proof = false) const {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    return json{{"score.addHost", host},
                {"score.listHost", host},
                {"score.secretSuffix", kSecret},
                {"score.online", online ? "true" : "false"},
                {"score.sendProof", proof ? "true" : "false"}}
        .dump();
  }
  zt::test::TempDir dir;
  scoreserver::ScoreStore store;
  scoreserver::ScoreServer server;
  int port = -1;
  std::thread thread;
};

/// The stored high-score rows of a run's data directory.
json storedRows(const Result& run) {
  std::ifstream in(run.dataDir / "settings.json");
  json settings = json::parse(in, nullptr, false);
  if (settings.is_discarded() || !settings.contains("highscoreTable")) return json();
  return json::parse(settings["highscoreTable"].get<std::string>(), nullptr, false)["highscoreEntryList"];
}

/// The scene of the last frame record.
std::string lastScene(const Result& run) { return run.frames.empty() ? "" : run.frames.back()["scene"].get<std::string>(); }

/// The online panel's last text.
std::string panelText(const Result& run) {
  std::string text;
  for (const auto& f : run.frames)
    if (f["texts"].contains(kPanel)) text = f["texts"][kPanel];
  return text;
}

TEST(OnlineScores, TheSwitchDecidesWhetherTheRecordedScoreIsPostedAndWhatThePanelShows) {
  ASSERT_GT(scoreEntryFrame(), 0);
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online ? "score.online on" : "score.online off");
    Service service;
    service.store.add("someone", 900);
    const Result run = runner().runScene("game", nameEntryScript(400), kIdleSeed, {}, service.config(online));
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // The device's table has the score either way.
    EXPECT_EQ(storedRows(run), json::parse(R"([{"score":0,"name":"default"},{"score":0,"name":"Zed42"}])"));
    EXPECT_EQ(run.logFrame("SCORE POSTED!") > scoreEntryFrame(), online);
    EXPECT_EQ(lastScene(run), online ? "scores" : "menu");
    const auto listed = service.store.best(10);
    ASSERT_EQ(listed.size(), online ? 2u : 1u);
    EXPECT_EQ(listed.back().name, online ? "Zed42" : "someone");

    const std::string panel = online ? "900\t\t\tsomeone\n0\t\t\tZed42\n" : "999999\t\tDATABASE TEMPORARILY UNAVAILABLE\n";
    if (online) {
      EXPECT_EQ(panelText(run), panel);
    }
    EXPECT_EQ(panelText(runner().runScene("scores", "400 quit\n", 1, {}, service.config(online))), panel);
  }
}

TEST(OnlineScores, OnWithTheServiceAwayTheRunEndsAsOfflineWithTheScoreKept) {
  ASSERT_GT(scoreEntryFrame(), 0);
  std::string config;
  {
    Service gone;
    config = gone.config(true);
  }
  const Result run = runner().runScene("game", nameEntryScript(400), kIdleSeed, {}, config);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  bool logged = false;
  for (const auto& l : run.logs) logged = logged || l["log"].get<std::string>().rfind("Error posting results: ", 0) == 0;
  EXPECT_TRUE(logged);
  EXPECT_EQ(lastScene(run), "menu");
  EXPECT_EQ(storedRows(run).size(), 2u);
}

TEST(OnlineScores, ARecordedRunSendsItsRecordingAndTheServerProvesTheScore) {
  ASSERT_GT(scoreEntryFrame(), 0);
  Service service(true);
  zt::test::TempDir out;
  const std::string recording = (out.path() / "run.txt").string();
  const Result run = runner().runScene("game", nameEntryScript(120), kIdleSeed, {}, service.config(true, true),
                                       {"--record", recording});
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_GT(run.logFrame("SCORE POSTED!"), 0);
  // The game has gone by now; the server replays what it sent on its own.
  bool proven = false;
  for (int i = 0; i < 1200 && !proven; ++i) {
    const auto rows = service.store.best(10);
    proven = rows.size() == 1 && rows[0].proven;
    if (!proven) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(proven) << "the posted score was not marked proven";
  EXPECT_EQ(service.store.best(10).size(), 1u) << "the proof marks the posted score, it adds none";
}

}  // namespace
