// Replays that hold in a window: a game played in a real X window under a window manager, its
// frames paced at 60, 120 or 144 Hz or unevenly (the pacing hook), its keys pressed through the X
// server as a player's are, paused by Escape, by the focus going to another program and by being
// minimised; its recording replays headless, and in a window again, to the same trace byte for
// byte. And a shipped solution watched in a window finishes its level.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "support/ChildProcess.h"
#include "support/FileText.h"
#include "support/TestEngine.h"
#include "support/XDesktop.h"

namespace {

namespace fs = std::filesystem;
using zt::test::pause;

// The X, D-Bus and GL driver libraries keep allocations to the end (some in drivers already
// unloaded, so no suppression can name them); the game's own memory is checked by every other run.
std::vector<std::string> windowEnvironment(const zt::test::XDesktop& desktop) {
  return {"DISPLAY=" + desktop.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "LSAN_OPTIONS=detect_leaks=0"};
}

int countLines(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Waits up to a minute for `part` in what the running game has written of its trace after
// `from` bytes (the trace's buffer fills within a few frames); returns where it was found, or
// nothing. A player waits for the game too, whatever speed the machine runs it at.
std::optional<size_t> waitForTrace(const fs::path& trace, const std::string& part, size_t from) {
  for (int i = 0; i < 3000; ++i) {
    size_t at = zt::test::readFile(trace).find(part, from);
    if (at != std::string::npos) return at;
    pause(0.02);
  }
  return std::nullopt;
}

// A classic game as a player plays it: moves, a pause, the focus lost to another program and the
// window minimised (each pausing the game, Escape resuming it), then the window closed.
void playAGame(zt::test::XPlayer& player, const fs::path& trace) {
  player.activateGame();
  auto at = waitForTrace(trace, R"("gameState":"Game")", 0);
  ASSERT_TRUE(at) << "the ready screen never ended";
  player.tap("Left", 0.6);
  player.tap("Up", 0.4);
  player.tap("Escape");
  ASSERT_TRUE(at = waitForTrace(trace, "PauseCanvas", *at)) << "Escape did not pause";
  player.tap("Escape");
  pause(0.2);
  player.focusElsewhere();
  pause(0.4);
  player.activateGame();
  pause(0.3);
  player.tap("Escape");
  pause(0.2);
  player.minimiseGame();
  pause(0.5);
  player.activateGame();
  pause(0.4);
  player.tap("Escape");
  player.tap("Right", 0.5);
  pause(0.2);
  player.closeGame();
}

struct Pacing {
  const char* name;
  const char* pattern;
  int clockLines;  // in the recording; -1: several
};

void PrintTo(const Pacing& pacing, std::ostream* out) { *out << pacing.pattern; }

class WindowReplay : public ::testing::TestWithParam<Pacing> {};

TEST_P(WindowReplay, ARecordingMadeInAWindowReplaysHeadlessAndInAWindowToTheSameTrace) {
  zt::test::XDesktop desktop(1280, 1024, true);
  if (!desktop.missing().empty()) GTEST_SKIP() << "no " << desktop.missing() << " (scripts/install-deps.sh installs it)";
  ASSERT_TRUE(desktop.ready()) << "Xvfb and openbox did not start on " << desktop.display();
  zt::test::TempDir dir;
  const fs::path record = dir.path() / "record.txt", trace = dir.path() / "window.jsonl";
  std::vector<std::string> environment = windowEnvironment(desktop);
  {
    std::vector<std::string> paced = environment;
    paced.push_back(std::string("ZANTOR_FRAME_PACING=") + GetParam().pattern);
    game_run::Background game({ZANTOR_BINARY, "--scene", "game", "--seed", "11", "--data-dir",
                               (dir.path() / "data").string(), "--record", record.string(), "--trace", trace.string()},
                              dir.path() / "out.txt", dir.path() / "err.txt", paced);
    ASSERT_TRUE(game.started());
    zt::test::XPlayer player(desktop.display());
    ASSERT_TRUE(player.connected());
    ASSERT_TRUE(player.waitForWindow("Zantor", 60)) << zt::test::readFile(dir.path() / "err.txt");
    playAGame(player, trace);
    ASSERT_EQ(game.wait(60), 0) << zt::test::readFile(dir.path() / "err.txt");
  }
  const std::string recording = zt::test::readFile(record);
  const game_run::Result played = game_run::readTrace(zt::test::readFile(trace));
  ASSERT_FALSE(played.frames.empty());
  // What the player did arrived: the game paused, the chomper moved, the two interruptions and
  // the closed window are in the recording, with the display's clock.
  EXPECT_GE(played.firstFrameShowing("PauseCanvas"), 0);
  bool moved = false;
  const nlohmann::json& start = game_run::Result::actor(played.frames.front(), "chomper");
  for (auto& f : played.frames) moved = moved || game_run::Result::actor(f, "chomper") != start;
  EXPECT_TRUE(moved) << recording;
  EXPECT_GE(countLines(recording, " interrupt\n"), 2) << recording;
  EXPECT_EQ(countLines(recording, " quit\n"), 1) << recording;
  if (GetParam().clockLines >= 0) {
    EXPECT_EQ(countLines(recording, " clock "), GetParam().clockLines) << recording;
  } else {
    EXPECT_GT(countLines(recording, " clock "), 10) << recording;
  }

  auto replay = zt::test::runChild({ZANTOR_BINARY, "--headless", "--input", record.string(), "--data-dir",
                                    (dir.path() / "replay").string(), "--trace", (dir.path() / "replay.jsonl").string()});
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_TRUE(zt::test::readFile(dir.path() / "replay.jsonl") == played.traceText)
      << "the headless replay's trace differs from the window's";

  // Watched in a window, the recording plays on its own clock, not the display's.
  game_run::Background watched({ZANTOR_BINARY, "--input", record.string(), "--data-dir",
                                (dir.path() / "watched").string(), "--trace", (dir.path() / "watched.jsonl").string()},
                               dir.path() / "out2.txt", dir.path() / "err2.txt", environment);
  ASSERT_EQ(watched.wait(120), 0) << zt::test::readFile(dir.path() / "err2.txt");
  EXPECT_TRUE(zt::test::readFile(dir.path() / "watched.jsonl") == played.traceText)
      << "the windowed replay's trace differs from the window's";
}

INSTANTIATE_TEST_SUITE_P(Pacings, WindowReplay,
                         ::testing::Values(Pacing{"At60Hz", "1/60", 0}, Pacing{"At120Hz", "1/120", 1},
                                           Pacing{"At144Hz", "1/144", 1},
                                           Pacing{"Uneven", "1/60,1/144,1/30,1/90,1/144,0.021,1/120", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowReplay, AShippedSolutionWatchedInAWindowFinishesItsLevel) {
  zt::test::XDesktop desktop(1280, 1024, true);
  if (!desktop.missing().empty()) GTEST_SKIP() << "no " << desktop.missing() << " (scripts/install-deps.sh installs it)";
  ASSERT_TRUE(desktop.ready()) << "Xvfb and openbox did not start on " << desktop.display();
  zt::test::TempDir dir;
  fs::create_directories(dir.path() / "data");
  std::ofstream(dir.path() / "data" / "settings.json") << R"({"LevelsUnlocked": 1})";
  game_run::Background game({ZANTOR_BINARY, "--scene", "level1", "--seed", "1", "--input",
                             (fs::path(ZANTOR_ASSET_DIR) / "solutions" / "level1.txt").string(), "--data-dir",
                             (dir.path() / "data").string(), "--trace", (dir.path() / "trace.jsonl").string()},
                            dir.path() / "out.txt", dir.path() / "err.txt", windowEnvironment(desktop));
  ASSERT_EQ(game.wait(240), 0) << zt::test::readFile(dir.path() / "err.txt");
  auto r = game_run::readTrace(zt::test::readFile(dir.path() / "trace.jsonl"));
  ASSERT_FALSE(r.frames.empty());
  EXPECT_EQ(r.frames.back()["scene"], "level2");
  for (auto& f : r.frames) {
    if (f["scene"] == "level1" && f.contains("run")) {
      ASSERT_EQ(f["run"]["lives"], 3) << "frame " << f["frame"];
    }
  }
}

}  // namespace
