// The classic run manager: one instance across reloads, speed by level, the frightened period,
// losing a life and putting the actors back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ghosts/GhostMove.h"
#include "maze/GameManager.h"
#include "maze/PlayerController.h"
#include "maze/TileManager.h"
#include "maze/UIScript.h"
#include "maze/MazeTestSupport.h"
#include "platform/render/Animator.h"
#include "platform/core/Engine.h"
#include "screens/GameGUINavigation.h"

namespace {

using maze_test::component;
using maze_test::object;
using State = GameManager::GameState;

const char* const kGhosts[] = {"blinky", "pinky", "inky", "clyde"};

TEST(GameManagerInstance, OneManagerSurvivesReloadsAndRebinds) {
  maze_test::MazeEngine t;
  t.start("game");
  t.frames(2);
  zt::GameObject* manager = &object("Game Manager");
  auto* tiles = &manager->get<TileManager>()->tiles;
  ASSERT_EQ(tiles->size(), 868u);
  GameManager::scared = true;
  PlayerController::killstreak = 3;

  component<GameGUINavigation>("UI Manager").LoadLevel();
  t.frames(1);

  EXPECT_TRUE(t.logs.has("Level 0 Loaded!"));
  EXPECT_TRUE(t.logs.has("Level 1 Loaded!"));
  EXPECT_EQ(maze_test::countNamed("Game Manager"), 1);
  EXPECT_EQ(&object("Game Manager"), manager);
  EXPECT_EQ(GameManager::_instance.get(), manager->get<GameManager>());
  // The first run's grid stays the one in use, built once.
  EXPECT_EQ(&object("Game Manager").get<TileManager>()->tiles, tiles);
  EXPECT_EQ(tiles->size(), 868u);
  EXPECT_FALSE(GameManager::scared);
  EXPECT_EQ(PlayerController::killstreak, 0);
  // Re-bound to the new scene's actors: the speed step reached them (base + 1 level).
  EXPECT_FLOAT_EQ(component<GhostMove>("blinky").speed, 0.3f + 0.1f);
  EXPECT_FLOAT_EQ(component<PlayerController>("chomper").speed, 0.4f + 0.05f);

  // A late copy removes itself and never reports a run record; the survivor does.
  zt::GameObject& extra = zt::createObject("Game Manager");
  auto& copy = extra.add<GameManager>();
  zt::Engine::current().runCreateHooks(extra);
  nlohmann::ordered_json run;
  EXPECT_FALSE(copy.traceRun(run));
  EXPECT_TRUE(manager->get<GameManager>()->traceRun(run));
  EXPECT_EQ(run.dump(), R"({"mode":"classic","gameState":"Init","score":0,"lives":3,"level":1,"scared":false})");
  EXPECT_EQ(&object("Game Manager"), manager);
}

TEST(GameManagerInstance, SpeedAndLivesByLevel) {
  struct Case {
    int level;
    int livesBefore;
    int livesAfter;
  } cases[] = {{0, 1, 3}, {2, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    maze_test::MazeEngine t;
    GameManager::Level = c.level;
    GameManager::lives = c.livesBefore;
    t.start("game");
    EXPECT_TRUE(t.logs.has("Level " + std::to_string(c.level) + " Loaded!"));
    EXPECT_EQ(GameManager::lives, c.livesAfter);
    for (const char* ghost : kGhosts)
      EXPECT_FLOAT_EQ(component<GhostMove>(ghost).speed, 0.3f + 0.1f * static_cast<float>(c.level)) << ghost;
    EXPECT_FLOAT_EQ(component<PlayerController>("chomper").speed, 0.4f + 0.05f * static_cast<float>(c.level));
  }
}

class GameManagerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    t.start("game");
    // Keep the ready screen up so nobody moves: these tests are about the manager's clock.
    component<GameGUINavigation>("UI Manager").initialDelay = 1000;
    t.frames(1);
    gm = &component<GameManager>("Game Manager");
  }
  maze_test::MazeEngine t;
  GameManager* gm = nullptr;
};

TEST_F(GameManagerRun, FrightenedPeriodRestartsAndEndsAtFirstTickAtOrAfterItsEnd) {
  gm->ScareGhosts();
  EXPECT_TRUE(t.logs.has("Ghosts Scared"));
  for (const char* ghost : kGhosts) EXPECT_EQ(component<GhostMove>(ghost).currentState(), GhostMove::State::Run);
  PlayerController::killstreak = 2;

  // A second energizer a second later restarts the full 2 seconds and keeps the streak.
  t.frames(60);
  gm->ScareGhosts();
  EXPECT_EQ(PlayerController::killstreak, 2);
  t.frames(59);
  // A paused game uses up none of the period.
  zt::setTimeScale(0);
  t.frames(300);
  EXPECT_TRUE(GameManager::scared);
  zt::setTimeScale(1);
  t.frames(60);
  EXPECT_TRUE(GameManager::scared);
  t.frames(1);
  EXPECT_FALSE(GameManager::scared);
  EXPECT_EQ(PlayerController::killstreak, 0);
  for (const char* ghost : kGhosts) EXPECT_EQ(component<GhostMove>(ghost).currentState(), GhostMove::State::Chase);
}

TEST_F(GameManagerRun, LoseLifeTakesOneLifeAndTheLastIcon) {
  auto& ui = component<UIScript>("HUD");
  ASSERT_EQ(ui.lives.size(), 3u);
  gm->LoseLife();
  EXPECT_EQ(GameManager::lives, 2);
  EXPECT_EQ(GameManager::gameState, State::Dead);
  EXPECT_EQ(ui.lives.size(), 2u);
  EXPECT_EQ(zt::find("HUD/Life3"), nullptr);
  EXPECT_NE(zt::find("HUD/Life2"), nullptr);
  // Each call costs a life whatever the state: two ghosts in one step cost two.
  gm->LoseLife();
  EXPECT_EQ(GameManager::lives, 1);
  EXPECT_EQ(ui.lives.size(), 1u);
  EXPECT_NE(zt::find("HUD/Life1"), nullptr);
}

TEST_F(GameManagerRun, LoseLifeWithNoIconsLeftStillTakesTheLife) {
  auto& ui = component<UIScript>("HUD");
  ui.lives.clear();
  gm->LoseLife();
  gm->LoseLife();
  EXPECT_EQ(GameManager::lives, 1);
  EXPECT_EQ(GameManager::gameState, State::Dead);
  EXPECT_TRUE(ui.lives.empty());
  // No icon went: the list was the only way to them.
  for (const char* icon : {"HUD/Life1", "HUD/Life2", "HUD/Life3"}) EXPECT_NE(zt::find(icon), nullptr) << icon;
}

TEST(GameManagerReset, LostLifePutsEveryoneBackAndTheNextStepStartsFromTheStart) {
  maze_test::MazeEngine t;
  t.start("game");
  auto& player = component<PlayerController>("chomper");
  zt::GameObject& chomper = object("chomper");
  ASSERT_GT(t.framesUntil([] { return GameManager::gameState == State::Game; }), 0);

  // Walk left over the energizer at (13, 11) and stop mid-step towards (12, 11).
  zt::Engine::current().input().setAxis("Horizontal", -1);
  ASSERT_GT(t.framesUntil([&] { return chomper.position().x < 12.7f; }), 0);
  EXPECT_TRUE(GameManager::scared);
  PlayerController::killstreak = 2;
  // A request the other way, read mid-step; it waits for the next tile.
  zt::Engine::current().input().setAxis("Horizontal", 1);
  t.frames(1);
  EXPECT_FLOAT_EQ(chomper.position().x, 12.2f);

  component<GameManager>("Game Manager").LoseLife();
  t.frames(61);  // the death sequence's second, then the reset
  EXPECT_EQ(GameManager::gameState, State::Init);
  EXPECT_FALSE(GameManager::scared);
  EXPECT_EQ(PlayerController::killstreak, 0);
  EXPECT_EQ(GameManager::lives, 2);
  EXPECT_EQ(chomper.position(), zt::Vec3(15, 11));
  EXPECT_EQ(object("blinky").position(), zt::Vec3(15, 20));
  EXPECT_EQ(object("pinky").position(), zt::Vec3(14.5f, 17));
  EXPECT_EQ(object("inky").position(), zt::Vec3(16.5f, 17));
  EXPECT_EQ(object("clyde").position(), zt::Vec3(12.5f, 17));
  // The ghosts restart where they were put, so they were moved before being restarted.
  for (const char* ghost : kGhosts) {
    EXPECT_EQ(component<GhostMove>(ghost).currentState(), GhostMove::State::Wait) << ghost;
    EXPECT_EQ(component<GhostMove>(ghost).currentWaypoint(), object(ghost).position()) << ghost;
  }
  auto& animator = component<zt::Animator>("chomper");
  EXPECT_EQ(animator.getFloat("DirX"), 1.0f);
  EXPECT_EQ(animator.getFloat("DirY"), 0.0f);
  // Eaten pellets stay eaten; uneaten ones stay.
  EXPECT_EQ(zt::find("energizer"), nullptr);
  EXPECT_EQ(zt::findAllWithTag("chompdot").size(), 2u);

  // The ready screen hands over to play; the first step starts from (15, 11) with the pending
  // request, not back towards the old destination.
  ASSERT_GT(t.framesUntil([] { return GameManager::gameState == State::Game; }), 0);
  t.frames(1);
  EXPECT_EQ(chomper.position(), zt::Vec3(15, 11));
  EXPECT_EQ(player.getDir(), zt::Vec2(1, 0));
  t.frames(1);
  EXPECT_FLOAT_EQ(chomper.position().x, 15.4f);
}

}  // namespace
