// The story run manager: one instance across level loads carrying the respawn point, lives
// refilled per level, losing a life, the death sequence's switches and the respawn, the last life
// ending on the game-over screen and the menu, and the scare interface with no ghosts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "screens/GameGUINavigationStory.h"
#include "story/StoryTestSupport.h"
#include "story/UIScriptStoryMode.h"
#include "story/trapmovement.h"

namespace {

using story_test::component;
using story_test::object;
using story_test::placePlayer;
using story_test::player;
using State = GameManagerStoryMode::GameState;

float bladeX() { return object("Swing").findChild("Blade")->position().x; }

TEST(StoryRunManager, OneManagerCarriesTheRunAndItsRespawnPointAcrossLevels) {
  story_test::StoryEngine t;
  t.startPlaying();
  auto* manager = &component<GameManagerStoryMode>("Game Manager");
  manager->LoseLife();
  manager->respawnX = 4;
  manager->respawnY = 3;
  ASSERT_EQ(GameManagerStoryMode::lives, 2);

  zt::loadScene("second");
  t.frames(1);

  // The level's own manager removed itself; the first one lives on, bound to the new player.
  EXPECT_EQ(story_test::countNamed("Game Manager"), 1);
  EXPECT_EQ(&component<GameManagerStoryMode>("Game Manager"), manager);
  EXPECT_EQ(t.logs.count("Level 0 Loaded!"), 2);
  EXPECT_EQ(GameManagerStoryMode::lives, 3);
  EXPECT_FLOAT_EQ(manager->respawnX, 4);
  manager->ResetScene();
  EXPECT_EQ(object("veziv").position(), zt::Vec3(4, 3, 0));

  nlohmann::ordered_json run;
  ASSERT_TRUE(manager->traceRun(run));
  EXPECT_EQ(run.dump(), R"({"mode":"story","gameState":"Init","score":0,"lives":3,"level":0})");
}

TEST(StoryRunManager, LostLifeStopsTrapsForTheSequenceThenRespawnsFacingTheReadyScreen) {
  story_test::StoryEngine t;
  t.startPlaying();
  placePlayer({3, 3});
  t.frames(10);
  component<GameManagerStoryMode>("Game Manager").LoseLife();
  EXPECT_EQ(GameManagerStoryMode::gameState, State::Dead);
  t.frames(2);
  float stoppedAt = bladeX();
  EXPECT_FALSE(component<trapmovement>("Swing").enabled());
  t.frames(55);
  EXPECT_FLOAT_EQ(bladeX(), stoppedAt);

  // One second after the sequence began: traps on again, the player on the respawn point.
  t.frames(5);
  EXPECT_TRUE(component<trapmovement>("Swing").enabled());
  EXPECT_EQ(GameManagerStoryMode::lives, 2);
  EXPECT_EQ(object("veziv").position(), zt::Vec3(2, 2, 0));
  EXPECT_EQ(player().destination(), zt::Vec2(2, 2));
  EXPECT_EQ(GameManagerStoryMode::gameState, State::Init);
  EXPECT_TRUE(component<zt::Canvas>("UI Manager/ReadyCanvas").enabled());
  t.frames(1);
  EXPECT_NE(bladeX(), stoppedAt);
  // Half a second of ready screen, two frames of it already run.
  EXPECT_EQ(t.framesUntil([] { return GameManagerStoryMode::gameState == State::Game; }), 28);
  // Two icons left of three.
  EXPECT_EQ(component<UIScriptStoryMode>("HUD").lives.size(), 2u);
}

TEST(StoryRunManager, DeathStopsPursuersThenHuntersRestartFromTheirSpawnAndPatrolsGoOn) {
  story_test::StoryEngine t;
  t.startPlaying();
  placePlayer({3, 3});
  t.frames(20);
  zt::GameObject& walker = object("Walker");
  zt::GameObject& hunter = object("Grid/Hunter");
  component<GameManagerStoryMode>("Game Manager").LoseLife();
  t.frames(2);
  zt::Vec3 stoppedAt = walker.position();
  for (auto& c : walker.components()) {
    if (c->kind() == "Patrol" || c->kind() == "BabyGormMove") {
      EXPECT_FALSE(c->enabled()) << c->kind();
    }
  }
  hunter.setPosition(zt::Vec3(7, 4));
  t.frames(50);
  EXPECT_EQ(walker.position(), stoppedAt);
  EXPECT_EQ(hunter.position(), zt::Vec3(7, 4, 0));
  t.frames(10);
  EXPECT_EQ(hunter.position(), zt::Vec3(9, 4, 0));
  t.frames(2);
  EXPECT_NE(walker.position(), stoppedAt);
}

TEST(StoryRunManager, LastLifeEndsOnTheGameOverScreenAndTheMenuWithTheRunCleared) {
  story_test::StoryEngine t;
  t.startPlaying();
  GameManagerStoryMode::score = 500;
  GameManagerStoryMode::lives = 1;
  placePlayer({3, 3});
  component<GameManagerStoryMode>("Game Manager").LoseLife();
  t.frames(62);
  EXPECT_TRUE(component<zt::Canvas>("UI Manager/GameOverCanvas").enabled());
  EXPECT_FALSE(t.logs.has("Showing GAME OVER Screen"));
  // Not moved back, and still dead: the sequence plays again every second.
  EXPECT_EQ(object("veziv").position(), zt::Vec3(3, 3, 0));
  EXPECT_EQ(GameManagerStoryMode::gameState, State::Dead);
  t.framesUntil([] { return zt::Engine::current().activeSceneName() == "menu"; }, 200);
  EXPECT_EQ(zt::find("Game Manager"), nullptr);
  EXPECT_EQ(GameManagerStoryMode::lives, 3);
  EXPECT_EQ(GameManagerStoryMode::score, 0);
}

TEST(StoryRunManager, EveryCallCostsALifeAndAnEmptyIconRowIsLeftAlone) {
  story_test::StoryEngine t;
  t.startPlaying();
  auto& manager = component<GameManagerStoryMode>("Game Manager");
  for (int i = 0; i < 4; ++i) manager.LoseLife();
  EXPECT_EQ(GameManagerStoryMode::lives, -1);
  EXPECT_TRUE(component<UIScriptStoryMode>("HUD").lives.empty());
  t.frames(1);
  EXPECT_EQ(zt::find("HUD/Life1"), nullptr);
}

TEST(StoryRunManager, ScareInterfacePassesOverTheGhostsAStoryLevelNeverHas) {
  story_test::StoryEngine t;
  t.startPlaying();
  auto& manager = component<GameManagerStoryMode>("Game Manager");
  PlayerControllerStoryMode::killstreak = 2;
  manager.ToggleScare();
  EXPECT_TRUE(GameManagerStoryMode::scared);
  EXPECT_TRUE(t.logs.has("Ghosts Scared"));
  // scareLength 3: calm again at the first frame at or after three seconds.
  EXPECT_EQ(t.framesUntil([] { return !GameManagerStoryMode::scared; }), 180);
  EXPECT_EQ(PlayerControllerStoryMode::killstreak, 0);
}

TEST(StoryRunManager, ResetWithoutPlayerOrScreensSkipsThoseSteps) {
  story_test::StoryEngine t;
  t.startPlaying();
  zt::destroy(object("veziv"));
  zt::destroy(object("UI Manager"));
  t.frames(1);
  auto& manager = component<GameManagerStoryMode>("Game Manager");
  manager.AssignGhosts();
  EXPECT_TRUE(t.logs.has("GUI Handle Null!"));
  manager.ResetScene();
  EXPECT_EQ(GameManagerStoryMode::gameState, State::Init);
}

TEST(StoryScreens, EscapePausesAndResumesTheStoryRun) {
  story_test::StoryEngine t;
  t.startPlaying();
  t.engine->input().pressKey("Escape");
  t.frames(1);
  EXPECT_EQ(zt::timeScale(), 0);
  EXPECT_TRUE(component<zt::Canvas>("UI Manager/PauseCanvas").enabled());
  EXPECT_TRUE(t.logs.has("PauseCanvas enabled: True"));
  t.engine->input().pressKey("Escape");
  t.frames(1);
  EXPECT_EQ(zt::timeScale(), 1);
  EXPECT_TRUE(t.logs.has("PauseCanvas enabled: False"));
}

TEST(StoryHud, StartingLivesDecideTheIconsShown) {
  struct Case {
    int lives;
    size_t icons;
  };
  for (Case c : {Case{3, 3}, Case{2, 2}, Case{0, 0}, Case{-2, 0}}) {
    story_test::StoryEngine t;
    GameManagerStoryMode::Level = 1;  // keeps the scene load from refilling the lives
    GameManagerStoryMode::lives = c.lives;
    t.start("corridor");
    t.frames(1);
    EXPECT_EQ(component<UIScriptStoryMode>("HUD").lives.size(), c.icons) << "lives " << c.lives;
  }
}

}  // namespace
