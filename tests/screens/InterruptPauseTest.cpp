// Play that is interrupted (the window lost focus or was minimised, the pad in use went away)
// pauses, and stays paused until the player resumes; screens that already stop the game keep to
// themselves.
#include <gtest/gtest.h>

#include <string>

#include "GameComponents.h"
#include "maze/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "screens/GameGUINavigation.h"
#include "support/TestEngine.h"

namespace {

using State = GameManager::GameState;

struct Interrupted : ::testing::Test {
  zt::test::TestEngine t{zt::test::fixtureAssets("screens"), registerGameComponents};

  void SetUp() override {
    t.start("game");
    t.framesUntil([] { return GameManager::gameState == State::Game; });
  }
  bool up(const std::string& canvas) { return zt::find("UI Manager/" + canvas)->get<zt::Canvas>()->enabled(); }
  void interrupt() {
    t.engine->input().interrupt();
    t.frames(1);
  }
  void key(const char* name) {
    t.engine->input().pressKey(name);
    t.frames(1);
  }
};

TEST_F(Interrupted, PlayPausesAndOnlyThePlayerResumes) {
  interrupt();
  EXPECT_TRUE(up("PauseCanvas"));
  EXPECT_EQ(zt::timeScale(), 0.0f);
  // Further interruptions (focus lost again, minimised after losing focus) never resume it.
  interrupt();
  t.frames(30);
  EXPECT_TRUE(up("PauseCanvas"));
  EXPECT_EQ(zt::timeScale(), 0.0f);
  key("Escape");
  EXPECT_FALSE(up("PauseCanvas"));
  EXPECT_EQ(zt::timeScale(), 1.0f);
  EXPECT_EQ(GameManager::gameState, State::Game);
}

TEST_F(Interrupted, TheReadyScreenPausesToo) {
  GameManager::gameState = State::Dead;
  zt::find("UI Manager")->get<GameGUINavigation>()->H_ShowReadyScreen();
  interrupt();
  EXPECT_TRUE(up("PauseCanvas"));
  t.frames(120);
  EXPECT_EQ(GameManager::gameState, State::Init) << "the ready wait is held";
}

TEST_F(Interrupted, LeaveGameAndScoreEntryStayAsTheyAre) {
  key("Escape");
  zt::find("UI Manager/PauseCanvas/Quit")->get<zt::Button>()->click();
  interrupt();
  EXPECT_TRUE(up("QuitCanvas"));
  EXPECT_FALSE(up("PauseCanvas"));
  key("Escape");
  key("Escape");
  ASSERT_EQ(zt::timeScale(), 1.0f);
  zt::find("UI Manager")->get<GameGUINavigation>()->getScoresMenu();
  interrupt();
  EXPECT_TRUE(up("ScoreCanvas"));
  EXPECT_FALSE(up("PauseCanvas"));
}

// A gamepad's B steps back out of the screens Escape leaves, but a game in play keeps running.
TEST_F(Interrupted, PadBackStepsBackButNeverPauses) {
  const std::string back(zt::kPadBackKey);
  key(back.c_str());
  EXPECT_FALSE(up("PauseCanvas"));
  EXPECT_EQ(zt::timeScale(), 1.0f);
  key("Escape");
  zt::find("UI Manager/PauseCanvas/Quit")->get<zt::Button>()->click();
  key(back.c_str());
  EXPECT_TRUE(up("PauseCanvas"));
  key(back.c_str());
  EXPECT_FALSE(up("PauseCanvas"));
  EXPECT_EQ(zt::timeScale(), 1.0f);
}

}  // namespace
