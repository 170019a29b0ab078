// The classic scene "game" played by the real program, headless, from a fresh data directory:
// input scripts in, traces out. Each run costs seconds under the sanitizers, so a run is made
// once per test process and shared by the tests that read it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "app/GameRun.h"
#include "support/PngFile.h"

namespace {

using game_run::Result;
using nlohmann::json;

// Walk right from the first frame, pause at 200, resume at 260 (the input-script doc's example).
const char* const kWalkScript =
    "# scene game\n"
    "0 axis Horizontal 1\n"
    "200 key Escape\n"
    "260 key Escape\n"
    "420 quit\n";
constexpr uint64_t kWalkSeed = 7;
constexpr int64_t kIdleFrames = 4000;
constexpr uint64_t kIdleSeed = 11;

game_run::Runner& runner() {
  static game_run::Runner r;
  return r;
}

const Result& walkRun() {
  static const Result r = runner().run(kWalkScript, kWalkSeed);
  return r;
}

/// No input at all until the run is over.
const Result& idleRun() {
  static const Result r = runner().run("# no input\n", kIdleSeed, {"--frames", std::to_string(kIdleFrames)});
  return r;
}

std::string gameState(const json& frame) {
  return frame.contains("run") ? frame["run"]["gameState"].get<std::string>() : "";
}

double x(const json& actor) { return actor["x"].get<double>(); }
double y(const json& actor) { return actor["y"].get<double>(); }

/// The first frame in `Game`.
int64_t firstPlayFrame(const Result& run) {
  for (auto& f : run.frames)
    if (gameState(f) == "Game") return f["frame"].get<int64_t>();
  return -1;
}

void expectRanCleanly(const Result& run) {
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_FALSE(run.frames.empty());
}

TEST(GameSceneRun, LoadsLevelZeroAndShowsTheReadyScreenForItsDelayBeforePlay) {
  const Result& run = walkRun();
  expectRanCleanly(run);
  EXPECT_EQ(run.logFrame("Level 0 Loaded!"), 0);
  int64_t play = firstPlayFrame(run);
  // 2.5 s of 1/60 s frames; the ready screen's wait ends in frame 149 or 150 depending on where
  // the clock stands when the sequence starts.
  EXPECT_GE(play, 148);
  EXPECT_LE(play, 151);
  for (int64_t n = 0; n < play; ++n) {
    const json& f = run.frame(n);
    EXPECT_EQ(gameState(f), "Init") << n;
    EXPECT_TRUE(Result::showing(f, "ReadyCanvas")) << n;
  }
  EXPECT_FALSE(Result::showing(run.frame(play), "ReadyCanvas"));
  EXPECT_EQ(run.frame(0)["texts"]["UI Manager/ReadyCanvas/Title"], "READY!");
  EXPECT_EQ(run.frame(0)["texts"]["HUD/HighScore"], "High Score\n0");
  EXPECT_EQ(run.frame(0)["texts"]["HUD/Score"], "Score\n0");
  EXPECT_EQ(run.frame(0)["texts"]["HUD/Level"], "Level\n1");
}

TEST(GameSceneRun, BlinkyBobsAboveTheHouseThenLeavesStraightForTwentyTwoTwenty) {
  const Result& run = walkRun();
  expectRanCleanly(run);
  double low = 99, high = -99;
  int bobbingPlayFrames = 0;
  std::optional<std::pair<double, double>> leftFrom;
  bool reached = false, climbed = false;
  for (auto& f : run.frames) {
    const json& blinky = Result::actor(f, "blinky");
    ASSERT_FALSE(blinky.is_null()) << f["frame"];
    std::string state = blinky["state"];
    if (state == "Wait") {
      ASSERT_FALSE(leftFrom) << "back to Wait in frame " << f["frame"];
      EXPECT_EQ(x(blinky), 15) << f["frame"];
      EXPECT_GE(y(blinky), 19.5) << f["frame"];
      EXPECT_LE(y(blinky), 20.5) << f["frame"];
      low = std::min(low, y(blinky));
      high = std::max(high, y(blinky));
      if (gameState(f) == "Game" && f["timeScale"] == 1) ++bobbingPlayFrames;
    } else if (state == "Init" && !reached) {
      if (!leftFrom) {
        const json& before = Result::actor(run.frame(f["frame"].get<int64_t>() - 1), "blinky");
        leftFrom = {x(before), y(before)};
      }
      // On the straight line from where the wait ended to (22, 20).
      double cross = (x(blinky) - leftFrom->first) * (20 - leftFrom->second) -
                     (y(blinky) - leftFrom->second) * (22 - leftFrom->first);
      EXPECT_NEAR(cross, 0, 1e-3) << f["frame"];
      reached = x(blinky) == 22 && y(blinky) == 20;
    } else if (reached && !climbed) {
      climbed = x(blinky) == 22 && y(blinky) > 20;
    }
  }
  EXPECT_EQ(low, 19.5);
  EXPECT_EQ(high, 20.5);
  // About one second of play (waitLength) before it goes; the ready delay comes on top.
  EXPECT_GE(bobbingPlayFrames, 55);
  EXPECT_LE(bobbingPlayFrames, 65);
  EXPECT_TRUE(leftFrom);
  EXPECT_TRUE(reached);
  EXPECT_TRUE(climbed) << "blinky should go on up to (22, 26)";
}

TEST(GameSceneRun, PlayerHoldingRightRunsAlongRowElevenAtEightFramesATileAndStopsAtTwentySeven) {
  const Result& run = walkRun();
  expectRanCleanly(run);
  double last = 15;
  std::vector<int64_t> arrivals;  // frames in which the player stands on a new tile centre
  for (auto& f : run.frames) {
    const json& chomper = Result::actor(f, "chomper");
    ASSERT_FALSE(chomper.is_null());
    EXPECT_EQ(y(chomper), 11) << f["frame"];
    EXPECT_GE(x(chomper), last) << f["frame"];
    EXPECT_LE(x(chomper), 27) << f["frame"];
    if (x(chomper) != last && x(chomper) == std::floor(x(chomper))) arrivals.push_back(f["frame"].get<int64_t>());
    last = x(chomper);
  }
  EXPECT_EQ(last, 27);
  ASSERT_EQ(arrivals.size(), 12u);
  // 0.15 per tick: seven moving ticks and one choosing tick per tile, 7.5 tiles per second. The
  // step that spans the pause takes 60 frames more (no physics ticks in frames 201 to 260).
  for (size_t i = 1; i < arrivals.size(); ++i) {
    int64_t gap = arrivals[i] - arrivals[i - 1];
    bool spansPause = arrivals[i - 1] < 200 && arrivals[i] > 200;
    EXPECT_EQ(gap, spansPause ? 8 + 60 : 8) << "tile " << i;
  }
}

TEST(GameSceneRun, EachPelletIsWorthTenPoints) {
  const Result& run = walkRun();
  expectRanCleanly(run);
  int score = 0;
  std::vector<std::string> scoreLogs;
  for (auto& l : run.logs)
    if (!l["log"].get<std::string>().empty() &&
        std::isdigit(static_cast<unsigned char>(l["log"].get<std::string>()[0])))
      scoreLogs.push_back(l["log"]);
  for (auto& f : run.frames) {
    int now = f["run"]["score"];
    EXPECT_TRUE(now == score || now == score + 10) << f["frame"] << ": " << score << " -> " << now;
    score = now;
  }
  // Row y = 11 holds pellets on x = 16 to 27; the start tile has none.
  EXPECT_EQ(score, 120);
  ASSERT_EQ(scoreLogs.size(), 12u);
  for (size_t i = 0; i < scoreLogs.size(); ++i) EXPECT_EQ(scoreLogs[i], std::to_string(10 * (i + 1)));
  std::string shown;
  for (auto& f : run.frames)
    if (f["texts"].contains("HUD/Score")) shown = f["texts"]["HUD/Score"];
  EXPECT_EQ(shown, "Score\n120");
}

TEST(GameSceneRun, EscapeFreezesEveryoneUnderThePauseScreenAndEscapeResumes) {
  const Result& run = walkRun();
  expectRanCleanly(run);
  EXPECT_EQ(run.logFrame("PauseCanvas enabled: True"), 200);
  EXPECT_EQ(run.logFrame("PauseCanvas enabled: False"), 260);
  const json& frozen = run.frame(200);
  for (int64_t n = 200; n <= 260; ++n) {
    const json& f = run.frame(n);
    EXPECT_EQ(f["actors"], frozen["actors"]) << n;
    EXPECT_EQ(f["time"], frozen["time"]) << n;
    if (n < 260) {
      EXPECT_EQ(f["timeScale"], 0) << n;
      EXPECT_TRUE(Result::showing(f, "PauseCanvas")) << n;
    }
  }
  EXPECT_EQ(run.frame(260)["timeScale"], 1);
  EXPECT_FALSE(Result::showing(run.frame(260), "PauseCanvas"));
  // The player was mid-run and blinky mid-bob when the game stopped; both go on at once.
  EXPECT_NE(Result::actor(run.frame(261), "chomper"), Result::actor(frozen, "chomper"));
  EXPECT_NE(Result::actor(run.frame(261), "blinky"), Result::actor(frozen, "blinky"));
}

TEST(GameSceneRun, TheSameScriptAndSeedGiveTheSameTrace) {
  const Result& first = walkRun();
  Result second = runner().run(kWalkScript, kWalkSeed);
  expectRanCleanly(first);
  expectRanCleanly(second);
  EXPECT_EQ(first.frames.size(), 421u);
  EXPECT_TRUE(first.traceText == second.traceText) << "the traces differ";
}

TEST(GameSceneRun, ThreeLivesLostWithoutInputEndInScoreEntry) {
  const Result& run = idleRun();
  expectRanCleanly(run);
  std::vector<int> livesAtDeath;
  std::vector<int64_t> resets;
  std::string previous;
  for (auto& f : run.frames) {
    std::string state = gameState(f);
    if (state == "Dead" && previous == "Game") livesAtDeath.push_back(f["run"]["lives"]);
    if (state == "Init" && previous == "Dead") resets.push_back(f["frame"]);
    if (state == "Scores") break;
    previous = state;
  }
  EXPECT_EQ(livesAtDeath, (std::vector<int>{2, 1, 0}));
  ASSERT_EQ(resets.size(), 2u);
  for (int64_t n : resets) {
    const json& f = run.frame(n);
    EXPECT_TRUE(Result::showing(f, "ReadyCanvas")) << n;
    const std::pair<const char*, std::pair<double, double>> starts[] = {{"chomper", {15, 11}},
                                                                        {"blinky", {15, 20}},
                                                                        {"pinky", {14.5, 17}},
                                                                        {"inky", {16.5, 17}},
                                                                        {"clyde", {12.5, 17}}};
    for (auto& [name, at] : starts) {
      const json& a = Result::actor(f, name);
      EXPECT_EQ(x(a), at.first) << name << " in frame " << n;
      EXPECT_EQ(y(a), at.second) << name << " in frame " << n;
    }
  }
  int64_t entry = run.firstFrameShowing("ScoreCanvas");
  ASSERT_GT(entry, 0) << "no score entry within " << kIdleFrames << " frames";
  const json& last = run.frames.back();
  EXPECT_EQ(gameState(last), "Scores");
  EXPECT_EQ(last["run"]["lives"], 0);
  EXPECT_EQ(last["timeScale"], 0);
  EXPECT_TRUE(Result::showing(last, "ScoreCanvas"));
  // The death sequence takes one second before the score entry opens.
  EXPECT_EQ(gameState(run.frame(entry - 61)), "Dead");
  EXPECT_EQ(gameState(run.frame(entry - 1)), "Dead");
}

/// The stored high-score rows of a data directory, in recorded order.
json storedRows(const std::filesystem::path& dataDir) {
  std::ifstream in(dataDir / "settings.json");
  json settings = json::parse(in, nullptr, false);
  if (settings.is_discarded() || !settings.contains("highscoreTable")) return json();
  json table = json::parse(settings["highscoreTable"].get<std::string>(), nullptr, false);
  return table.is_discarded() ? json() : table["highscoreEntryList"];
}

TEST(GameSceneRun, ScoreEntryAnswersTheThreeNameErrorsAndReturnRecordsAValidName) {
  int64_t entry = idleRun().firstFrameShowing("ScoreCanvas");
  ASSERT_GT(entry, 0);
  std::ostringstream s;
  auto at = [&](int64_t offset) -> std::ostream& { return s << entry + offset << ' '; };
  at(5) << "key Return\n";  // nothing typed
  at(10) << "click UI Manager/ErrorCanvas/OK\n";
  at(15) << "text bad name\n";
  at(16) << "key Return\n";
  at(20) << "click UI Manager/ErrorCanvas/OK\n";
  for (int i = 1; i <= 8; ++i) at(20 + i) << "key Backspace\n";
  at(30) << "text abcdefghijk\n";
  at(31) << "key Return\n";
  at(35) << "click UI Manager/ErrorCanvas/OK\n";
  for (int i = 1; i <= 11; ++i) at(35 + i) << "key Backspace\n";
  at(50) << "text Zed42\n";
  at(51) << "key Return\n";
  at(60) << "quit\n";
  Result run = runner().run(s.str(), kIdleSeed);
  expectRanCleanly(run);
  EXPECT_EQ(run.firstFrameShowing("ScoreCanvas"), entry) << "the same seed must reach score entry in the same frame";

  std::vector<std::pair<int64_t, std::string>> messages;
  for (auto& f : run.frames)
    if (f["texts"].contains("UI Manager/ErrorCanvas/Message") && f["frame"] != 0)
      messages.emplace_back(f["frame"], f["texts"]["UI Manager/ErrorCanvas/Message"]);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], std::make_pair(entry + 5, std::string("Username cannot be empty")));
  EXPECT_EQ(messages[1],
            std::make_pair(entry + 16, std::string("Username can only consist alpha-numberic characters")));
  EXPECT_EQ(messages[2], std::make_pair(entry + 31, std::string("Username cannot be longer than 10 characters")));
  for (auto& [frame, text] : messages) EXPECT_TRUE(Result::showing(run.frame(frame), "ErrorCanvas")) << frame;

  // Return in the field clicks the screen's Submit button: the run is recorded and the game
  // leaves for the menu, which ends the run manager.
  json rows = storedRows(run.dataDir);
  ASSERT_TRUE(rows.is_array()) << "no readable stored table";
  EXPECT_EQ(rows, json::parse(R"([{"score":0,"name":"default"},{"score":0,"name":"Zed42"}])"));
  EXPECT_FALSE(run.frame(entry + 52).contains("run"));
}

/// The colour of a pixel of an RGBA surface.
SDL_Color pixelAt(SDL_Surface* rgba, int px, int py) {
  const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + py * rgba->pitch + px * 4;
  return {p[0], p[1], p[2], p[3]};
}

/// Whether a pixel within `radius` of (px, py) has exactly this colour.
bool colourNear(SDL_Surface* rgba, int px, int py, int radius, Uint32 rgb) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      SDL_Color c = pixelAt(rgba, px + dx, py + dy);
      if ((Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b) == rgb) return true;
    }
  return false;
}

TEST(GameSceneRun, ScreenshotShowsTheOutlinedMazeAndTheYellowPlayerWhereTheyBelong) {
  zt::test::TempDir out;
  std::string png = (out.path() / "shot.png").string();
  Result run = runner().run("# no input\n", 3, {"--frames", "120", "--screenshot", png});
  expectRanCleanly(run);
  std::string error;
  SDL_Surface* rgba = zt::test::loadPngAsRgba(png, error);
  ASSERT_NE(rgba, nullptr) << error;
  EXPECT_EQ(rgba->w, 448);
  EXPECT_EQ(rgba->h, 704);
  // 16 px per tile, maze x 0.5..28.5 across the width, maze top (31.5) 64 px below the top edge:
  // world (wx, wy) is pixel (16 wx - 8, 568 - 16 wy) counted from the top-left.
  auto px = [](double wx) { return static_cast<int>(std::lround(16 * wx - 8)); };
  auto py = [](double wy) { return static_cast<int>(std::lround(568 - 16 * wy)); };
  constexpr Uint32 kWall = 0x2121ff, kPlayer = 0xffeb04;
  // The player on its start tile (15, 11), its body left of the mouth.
  EXPECT_TRUE(colourNear(rgba, px(14.75), py(11), 1, kPlayer));
  // Walls are outlines: each wall tile draws a line 0.15 from its centre towards every open
  // neighbour. So a line runs down the left border tile beside the open column x = 2, and the
  // inside of a wall block, (4.5, 28), stays black (outline style, not solid).
  EXPECT_TRUE(colourNear(rgba, px(1.15), py(24), 1, kWall));
  EXPECT_FALSE(colourNear(rgba, px(4.5), py(28), 2, kWall));
  EXPECT_FALSE(colourNear(rgba, px(2), py(24), 2, kWall)) << "the corridor is clear";
  // The top and bottom borders.
  EXPECT_TRUE(colourNear(rgba, px(12), py(30.85), 1, kWall));
  EXPECT_TRUE(colourNear(rgba, px(14), py(1.15), 1, kWall));
  // Nothing of the maze above its top edge (the HUD band) or below its bottom (the stick band).
  EXPECT_FALSE(colourNear(rgba, px(14), 30, 20, kWall));
  EXPECT_FALSE(colourNear(rgba, px(14), 704 - 40, 20, kWall));
  SDL_FreeSurface(rgba);
}

}  // namespace
