// Pellets, energizers, eaten ghosts and their pop-ups, the pellet spawner and deadly triggers.
#include <gtest/gtest.h>

#include "ghosts/GhostMove.h"
#include "maze/ChompdotSpawner.h"
#include "maze/GameManager.h"
#include "maze/MazeTestSupport.h"
#include "maze/PlayerController.h"
#include "maze/UIScript.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"

namespace {

using maze_test::component;
using maze_test::countNamed;
using maze_test::object;
using State = GameManager::GameState;

/// The game fixture with play under way (after the ready screen).
struct Playing {
  Playing() {
    t.start("game");
    // GoogleTest's ASSERT_ macros can't be used in a constructor, so the outcome is kept in a
    // flag. A test that needs play to have begun asserts ready first.
    ready = t.framesUntil([] { return GameManager::gameState == State::Game; }) > 0;
  }
  maze_test::MazeEngine t;
  bool ready = false;
};

TEST(Pellets, EachScoresTenAndTheLastTaggedOneClearsTheLevel) {
  Playing p;
  ASSERT_TRUE(p.ready);
  zt::Engine::current().input().setAxis("Horizontal", 1);  // pellets at (17, 11) and (19, 11)
  ASSERT_GT(p.t.framesUntil([] { return GameManager::score == 10; }), 0);
  EXPECT_TRUE(p.t.logs.has("10"));
  // Stopping at exactly 10 catches the state between the two pellets: one tagged pellet is left,
  // so the level must not have gone up yet.
  EXPECT_EQ(zt::findAllWithTag("chompdot").size(), 1u);
  EXPECT_EQ(GameManager::Level, 0);

  // The uneaten energizer does not hold the level open.
  ASSERT_GT(p.t.framesUntil([] { return GameManager::score == 20; }), 0);
  EXPECT_TRUE(p.t.logs.has("20"));
  EXPECT_EQ(GameManager::Level, 1);
  // Level already reads 1 in the frame that scores the second pellet, but the reloaded scene is
  // checked one frame later. Both pellets are back and the player stands on its start tile again,
  // while the score of 20 carries over.
  p.t.frames(1);
  EXPECT_TRUE(p.t.logs.has("Level 1 Loaded!"));
  EXPECT_EQ(zt::findAllWithTag("chompdot").size(), 2u);
  EXPECT_NE(zt::find("energizer"), nullptr);
  EXPECT_EQ(object("chomper").position(), zt::Vec3(15, 11));
  EXPECT_EQ(GameManager::score, 20);
}

TEST(Pellets, EnergizerFrightensForNoPointsAndLetsThePlayerThrough) {
  Playing p;
  ASSERT_TRUE(p.ready);
  zt::Engine::current().input().setAxis("Horizontal", -1);  // the energizer at (13, 11)
  ASSERT_GT(p.t.framesUntil([] { return GameManager::scared; }), 0);
  EXPECT_TRUE(p.t.logs.has("Ghosts Scared"));
  EXPECT_EQ(GameManager::score, 0);
  EXPECT_EQ(component<GhostMove>("blinky").currentState(), GhostMove::State::Run);
  // The scare shows at once, but the energizer is only expected to be gone after one more frame.
  p.t.frames(1);
  EXPECT_EQ(zt::find("energizer"), nullptr);
  // x = 11 lies two units beyond the energizer's tile at 13, so getting there means the player
  // crossed that tile and was not stopped on it.
  ASSERT_GT(p.t.framesUntil([] { return object("chomper").position().x <= 11; }), 0);
}

TEST(Pellets, OthersPassingOverPelletsAndEnergizersChangeNothing) {
  Playing p;
  zt::GameObject& ghost = zt::createObject("inky");
  ghost.add<zt::Rigidbody2D>();
  ghost.add<zt::CircleCollider2D>().radius = 0.4f;
  // This ghost is built by hand after the scene has started, so its create hooks are run
  // explicitly once its body and collider are in place.
  zt::Engine::current().runCreateHooks(ghost);
  for (zt::Vec3 at : {zt::Vec3(17, 11), zt::Vec3(13, 11)}) {
    ghost.setPosition(at);
    // The ghost rests on the pellet and then on the energizer for two frames each, and the checks
    // after the loop cover both stops together.
    p.t.frames(2);
  }
  EXPECT_EQ(zt::findAllWithTag("chompdot").size(), 2u);
  EXPECT_NE(zt::find("energizer"), nullptr);
  EXPECT_EQ(GameManager::score, 0);
  EXPECT_FALSE(GameManager::scared);
}

TEST(GhostScore, StreakDoublesUpToSixteenHundredWithItsPopUp) {
  Playing p;
  auto& player = component<PlayerController>("chomper");
  component<GameManager>("Game Manager").ScareGhosts();
  struct Step {
    int points;
    int streak;
    const char* popUp;
  } steps[] = {{200, 1, "pop200"}, {400, 2, "pop400"}, {800, 3, "pop800"}, {1600, 4, "pop1600"}, {1600, 4, "pop1600"}};
  // No frame runs inside the loop, so earlier pop-ups are still there and have not begun to rise.
  // Each name is therefore found once at the player's position, except pop1600, which the capped
  // fifth step creates a second time.
  int popUps1600 = 0;
  for (const auto& s : steps) {
    int before = GameManager::score;
    player.UpdateScore();
    EXPECT_EQ(GameManager::score - before, s.points);
    EXPECT_EQ(PlayerController::killstreak, s.streak);
    if (std::string(s.popUp) == "pop1600") ++popUps1600;
    EXPECT_EQ(countNamed(s.popUp), std::string(s.popUp) == "pop1600" ? popUps1600 : 1) << s.popUp;
    EXPECT_EQ(object(s.popUp).position(), object("chomper").position());
  }
  // After the period runs out the next ghost starts the scale again.
  ASSERT_GT(p.t.framesUntil([] { return !GameManager::scared; }), 0);
  // The five steps have already added 200 + 400 + 800 + 1600 + 1600 = 4600, so the restart is
  // measured as a difference and not as a total.
  int before = GameManager::score;
  player.UpdateScore();
  EXPECT_EQ(GameManager::score - before, 200);
}

TEST(GhostScore, MissingPopUpTemplatesStillScore) {
  Playing p;
  auto& player = component<PlayerController>("chomper");
  // Only the templates for 200 and 400 remain. The third call has none to copy, yet still adds its
  // 800: 200 + 400 + 800 = 1400.
  player.points.pointSprites.resize(2);
  for (int i = 0; i < 3; ++i) player.UpdateScore();
  EXPECT_EQ(GameManager::score, 1400);
  EXPECT_EQ(countNamed("pop400"), 1);
  EXPECT_EQ(countNamed("pop800"), 0);
}

TEST(GhostScore, PopUpRisesSlowsAndGoesAfterOneAndAHalfSeconds) {
  Playing p;
  component<PlayerController>("chomper").UpdateScore();
  zt::GameObject& popUp = object("pop200");
  // The Ref turns false once the object is destroyed, which the plain reference cannot show. Don't
  // read popUp after the last frame below.
  zt::Ref<zt::GameObject> alive(&popUp);
  float y0 = popUp.position().y;
  p.t.frames(1);
  float rise1 = popUp.position().y - y0;
  EXPECT_NEAR(rise1, 1.0f / 60, 1e-5);  // speed 1 for one frame
  p.t.frames(1);
  EXPECT_NEAR(popUp.position().y - y0 - rise1, 0.99f / 60, 1e-5);
  // 1 + 1 + 87 makes 89 frames with the pop-up still alive; the next one is the 90th, which is 1.5
  // seconds at 60 frames a second.
  p.t.frames(87);
  EXPECT_TRUE(alive);
  p.t.frames(1);
  EXPECT_FALSE(alive);
}

TEST(Spawner, FirstPelletAfterOffsetPlusIntervalThenEveryIntervalPast) {
  maze_test::MazeEngine t;
  t.start("spawner");
  zt::GameObject& spawner = object("Spawner");
  struct Check {
    int framesRun;
    size_t pellets;
  } checks[] = {{90, 0}, {91, 1}, {151, 1}, {152, 2}};
  int ran = 0;
  for (const auto& c : checks) {
    // framesRun counts from the start of the scene, so only the difference is run: 90, 1, 60 and 1
    // frames.
    t.frames(c.framesRun - ran);
    ran = c.framesRun;
    EXPECT_EQ(spawner.children().size(), c.pellets) << "after " << ran << " frames";
  }
  for (auto* pellet : spawner.children()) {
    EXPECT_EQ(pellet->name(), "chompdot");
    EXPECT_EQ(pellet->position(), spawner.position());
  }
}

TEST(DeadlyTrigger, EveryEntryOfThePlayerCostsALifeAndOthersNothing) {
  maze_test::MazeEngine t;
  t.start("trap");
  t.frames(1);
  // Play is forced on by hand here, without waiting for the ready screen to finish.
  GameManager::gameState = State::Game;
  // A ghost over the trap first.
  object("blinky").setPosition({13, 11});
  t.frames(2);
  // The ghost is moved off the trap before the player walks in, so that the loss below can only
  // come from the player's own entry.
  object("blinky").setPosition({13, 14});
  EXPECT_EQ(GameManager::lives, 3);
  EXPECT_EQ(GameManager::gameState, State::Game);

  zt::Engine::current().input().setAxis("Horizontal", 1);
  ASSERT_GT(t.framesUntil([] { return GameManager::gameState == State::Dead; }), 0);
  EXPECT_EQ(GameManager::lives, 2);
  EXPECT_EQ(component<UIScript>("HUD").lives.size(), 2u);
  EXPECT_EQ(zt::find("HUD/Life3"), nullptr);
  // The death sequence puts the player on its start point, off the trap; walking back in costs
  // another life.
  ASSERT_GT(t.framesUntil([] { return GameManager::gameState == State::Init; }), 0);
  EXPECT_EQ(object("chomper").position(), zt::Vec3(15, 11));
  // The reset leaves the state at Init, so play is forced on again. The start point at x = 15 is
  // to the right of the trap at 13, hence the axis now points left.
  GameManager::gameState = State::Game;
  zt::Engine::current().input().setAxis("Horizontal", -1);
  ASSERT_GT(t.framesUntil([] { return GameManager::gameState == State::Dead; }), 0);
  EXPECT_EQ(GameManager::lives, 1);
}

}  // namespace
