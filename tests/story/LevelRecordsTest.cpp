// The story's records: each level's best time and fewest lives lost, stored under keys of their
// own and read with care; the cleared moment told on the next level's ready screen; the run's
// totals carried to the last room.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "story/LevelClock.h"
#include "story/LevelRecords.h"
#include "story/StoryTestSupport.h"

namespace {

using story_test::component;
using story_test::placePlayer;

std::string text(const char* path) { return component<zt::Text>(path).text(); }

// Plays "run1" for `frames` frames of play, losing `lives` lives on the way, then takes its exit.
void clearRun1(story_test::StoryEngine& t, int frames, int lives) {
  t.startPlaying("run1");
  t.frames(1);
  for (int i = 0; i < lives; ++i) {
    component<GameManagerStoryMode>("Game Manager").LoseLife();
    t.framesUntil([] { return GameManagerStoryMode::gameState == GameManagerStoryMode::GameState::Game; });
  }
  t.frames(frames);
  placePlayer({4, 3});
  t.frames(2);
  ASSERT_EQ(zt::Engine::current().activeSceneName(), "run2");
}

TEST(LevelRecords, TimesAndLivesReadAsTheScreensShowThem) {
  const std::pair<int, const char*> times[] = {{42600, "42.6 s"}, {42649, "42.6 s"}, {42650, "42.7 s"},
                                               {59960, "1:00.0"}, {62500, "1:02.5"}, {754300, "12:34.3"}};
  for (auto [millis, shown] : times) EXPECT_EQ(level_records::timeText(millis), shown) << millis;
  EXPECT_EQ(level_records::livesText(0), "NO LIVES LOST");
  EXPECT_EQ(level_records::livesText(1), "1 LIFE LOST");
  EXPECT_EQ(level_records::livesText(2), "2 LIVES LOST");
}

// The clock runs from the end of the first ready screen to the exit, deaths and their ready
// screens included; the next level's first ready screen tells of the clear, and play clears it.
TEST(LevelRecords, AClearKeepsTheBestAndTellsTheNextReadyScreen) {
  struct Case {
    const char* what;
    int storedMillis;  // 0: no record yet
    int storedLives;
    int expectMillis, expectLives;
    std::string line;
  };
  story_test::StoryEngine probe;
  clearRun1(probe, 120, 1);
  const int took = zt::storedSettings().getInt(level_records::timeKey(1));
  EXPECT_GT(took, 3500);  // two seconds of play, a death's second and another ready screen
  EXPECT_EQ(zt::storedSettings().getInt(level_records::livesKey(1)), 1);
  const std::string tookText = level_records::timeText(took);
  EXPECT_EQ(text("UI Manager/ReadyCanvas/Cleared"), "LEVEL 1 CLEARED  " + tookText + "  NEW BEST");

  const Case cases[] = {
      {"slower than the best", 1000, 0, 1000, 0, "LEVEL 1 CLEARED  " + tookText + "  BEST 1.0 s"},
      {"faster than the best", 99000, 2, took, 1, "LEVEL 1 CLEARED  " + tookText + "  NEW BEST"},
  };
  for (const Case& c : cases) {
    story_test::StoryEngine t;
    zt::storedSettings().setInt(level_records::timeKey(1), c.storedMillis);
    zt::storedSettings().setInt(level_records::livesKey(1), c.storedLives);
    clearRun1(t, 120, 1);
    EXPECT_EQ(zt::storedSettings().getInt(level_records::timeKey(1)), c.expectMillis) << c.what;
    EXPECT_EQ(zt::storedSettings().getInt(level_records::livesKey(1)), c.expectLives) << c.what;
    EXPECT_EQ(text("UI Manager/ReadyCanvas/Cleared"), c.line) << c.what;
    t.framesUntil([] { return GameManagerStoryMode::gameState == GameManagerStoryMode::GameState::Game; });
    t.frames(1);
    EXPECT_EQ(text("UI Manager/ReadyCanvas/Cleared"), "") << c.what;
  }
}

TEST(LevelRecords, TheLastRoomShowsTheRunsTotalsAndALevelStartedAnewBeginsANewRun) {
  story_test::StoryEngine t;
  clearRun1(t, 120, 1);
  const double first = LevelClock::runSeconds;
  EXPECT_GT(first, 3.5);
  t.framesUntil([] { return GameManagerStoryMode::gameState == GameManagerStoryMode::GameState::Game; });
  t.frames(30);
  placePlayer({3, 1});
  t.frames(2);
  EXPECT_TRUE(component<zt::Canvas>("UI Manager/VictoryCanvas").enabled());
  const double total = first + component<LevelClock>("UI Manager").elapsed();
  EXPECT_EQ(text("UI Manager/VictoryCanvas/Summary"),
            "TIME " + level_records::timeText(static_cast<int>(std::lround(total * 1000))) + "   1 LIFE LOST");

  // Entered any other way than through the exit before it, a level starts a run of its own.
  zt::loadScene("run2");
  t.frames(2);
  EXPECT_EQ(LevelClock::runSeconds, 0);
  EXPECT_EQ(text("UI Manager/ReadyCanvas/Cleared"), "");
}

TEST(LevelRecords, AStoredRecordThatIsNoRecordIsKeptAsideAndReadAsNone) {
  story_test::StoryEngine t;
  t.start("run1");
  zt::StoredSettings& s = zt::storedSettings();
  s.setString(level_records::timeKey(3), "fast");
  s.setInt(level_records::livesKey(3), 7);
  level_records::Best best = level_records::read(s, 3);
  EXPECT_FALSE(best.millis);
  EXPECT_FALSE(best.livesLost);
  EXPECT_EQ(t.logs.count("Stored \"LevelBestTime3\" is \"fast\", not a time in milliseconds; kept as "
                         "\"LevelBestTime3.unreadable-1\", read as no record"),
            1);
  EXPECT_EQ(t.logs.count("Stored \"LevelFewestLivesLost3\" is 7, not a count of lives lost; kept as "
                         "\"LevelFewestLivesLost3.unreadable-1\", read as no record"),
            1);
  EXPECT_EQ(s.getString("LevelBestTime3.unreadable-1"), "fast");
  EXPECT_FALSE(s.hasKey(level_records::timeKey(3)));
  // Read again, nothing is left to complain of; the next clear writes a record afresh.
  const size_t logged = t.logs.lines.size();
  level_records::read(s, 3);
  EXPECT_EQ(t.logs.lines.size(), logged);
  level_records::record(s, 3, 5000, 0);
  EXPECT_EQ(s.getInt(level_records::timeKey(3)), 5000);
}

}  // namespace
