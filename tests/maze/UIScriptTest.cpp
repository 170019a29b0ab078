// The classic HUD: its three texts every frame and the row of life icons.
#include <gtest/gtest.h>

#include "maze/GameManager.h"
#include "maze/MazeTestSupport.h"
#include "maze/UIScript.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "screens/GameGUINavigation.h"

namespace {

using maze_test::component;
using maze_test::object;

const std::string& textOf(const char* name) { return component<zt::Text>(std::string("HUD/") + name).text(); }

TEST(Hud, ShowsScoreTableBestAndLevelPlusOne) {
  maze_test::MazeEngine t;
  // The first entry, the default one, holds 0 and the best score comes second, so showing 1234
  // proves that the HUD does not simply take the first entry.
  maze_test::storeTable({0, 1234, 800});
  t.start("game");
  t.frames(1);
  EXPECT_EQ(textOf("HighText"), "High Score\n1234");
  EXPECT_EQ(textOf("ScoreText"), "Score\n0");
  // Level counts from 0 internally, and the text adds one.
  EXPECT_EQ(textOf("LevelText"), "Level\n1");
  // The high score follows the table only, not a better run in play.
  GameManager::score = 5000;
  // The texts are refreshed by a frame, so one has to run before the new score can be read back.
  t.frames(1);
  EXPECT_EQ(textOf("ScoreText"), "Score\n5000");
  EXPECT_EQ(textOf("HighText"), "High Score\n1234");
  EXPECT_EQ(component<UIScript>("HUD").high, 1234);
  EXPECT_EQ(component<UIScript>("HUD").score, 5000);
}

TEST(Hud, IconsAreTrimmedToTheLivesCarriedOver) {
  struct Case {
    // Signed, because lives can fall below zero; the expected icon count stays at 0 then.
    int lives;
    size_t icons;
  } cases[] = {{3, 3}, {2, 2}, {1, 1}, {-1, 0}};  // -1: more lives lost than icons shown
  for (const auto& c : cases) {
    SCOPED_TRACE("lives " + std::to_string(c.lives));
    maze_test::MazeEngine t;
    GameManager::Level = 1;  // a later level keeps the lives it carries
    GameManager::lives = c.lives;
    t.start("game");
    t.frames(1);
    EXPECT_EQ(component<UIScript>("HUD").lives.size(), c.icons);
    const char* icons[] = {"HUD/Life1", "HUD/Life2", "HUD/Life3"};
    // Icons go from the end of the row: with 2 lives, Life1 and Life2 must exist and Life3 must
    // not. The scene objects are checked as well as the size of the list, since an icon could
    // leave the list and stay on screen.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(zt::find(icons[i]) != nullptr, i < c.icons) << icons[i];
    EXPECT_EQ(textOf("LevelText"), "Level\n2");
  }
}

TEST(Hud, ALostLifeStaysLostOnTheNextLevel) {
  maze_test::MazeEngine t;
  t.start("game");
  t.frames(1);
  GameManager::score = 70;
  component<GameManager>("Game Manager").LoseLife();
  t.frames(1);
  EXPECT_EQ(textOf("ScoreText"), "Score\n70");
  EXPECT_EQ(component<UIScript>("HUD").lives.size(), 2u);
  // LoadLevel moves Level from 0 to 1, shown as 2. The checks after it make sure that the new
  // level neither brings back the third icon nor clears the 70 points.
  component<GameGUINavigation>("UI Manager").LoadLevel();
  t.frames(2);
  EXPECT_EQ(component<UIScript>("HUD").lives.size(), 2u);
  EXPECT_EQ(zt::find("HUD/Life3"), nullptr);
  EXPECT_EQ(textOf("LevelText"), "Level\n2");
  EXPECT_EQ(textOf("ScoreText"), "Score\n70");
}

}  // namespace
