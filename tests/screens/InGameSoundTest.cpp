// What the in-game screens do to the sound: the ready screen's jingle, and the menus' music
// stepping back while a game is played and coming forward again in the menu.
#include <gtest/gtest.h>

#include "GameComponents.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "screens/GameGUINavigation.h"
#include "support/TestEngine.h"

namespace {

TEST(InGameSound, TheReadyScreenPlaysItsJingleAndTheMusicStaysLowUntilTheMenu) {
  zt::test::TestEngine t{zt::test::fixtureAssets("screens"), registerGameComponents};
  t.start("menu");
  t.frames(1);
  EXPECT_FALSE(zt::musicDucked());
  zt::loadScene("game");
  t.frames(1);
  EXPECT_EQ(zt::lastSound(), "ready");
  EXPECT_TRUE(zt::musicDucked());
  // Reloading the maze for the next level keeps it low.
  zt::find("UI Manager")->get<GameGUINavigation>()->LoadLevel();
  t.frames(2);
  EXPECT_EQ(t.engine->activeSceneName(), "game");
  EXPECT_TRUE(zt::musicDucked());
  zt::find("UI Manager")->get<GameGUINavigation>()->Menu();
  t.frames(2);
  EXPECT_EQ(t.engine->activeSceneName(), "menu");
  EXPECT_FALSE(zt::musicDucked());
}

}  // namespace
