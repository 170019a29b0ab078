// Level hazards: the swinging trap's turns, a trap that stands still, the sliding gate, the
// relocating trigger and the deadly zone, each reacting to the player only.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"
#include "story/Gatemove.h"
#include "story/Move.h"
#include "story/kill.h"
#include "story/StoryTestSupport.h"
#include "story/trapmovement.h"

namespace {

using story_test::component;
using story_test::object;
using story_test::placePlayer;

zt::Vec3 local(const char* path) { return object(path).localPosition(); }

TEST(Trap, SwingsBetweenItsEndsTurningWithinATenthOfEach) {
  story_test::StoryEngine t;
  t.startPlaying();
  // 3 units a second from local x 0 towards 2: 0.05 a frame, turning once within 0.1 of 2.
  float lastX = 0, highest = 0;
  bool turned = false;
  for (int i = 0; i < 120; ++i) {
    t.frames(1);
    float x = local("Swing/Blade").x;
    if (x < lastX) turned = true;
    if (!turned) highest = x;
    lastX = x;
  }
  EXPECT_TRUE(turned);
  EXPECT_NEAR(highest, 1.9f, 0.051f);
  EXPECT_GT(highest, 1.9f);
  EXPECT_EQ(local("Swing/Blade").y, 0);
}

TEST(Trap, FastTrapLandsOnItsEndAndTurnsAndAMarkerOnTheStartStandsStill) {
  story_test::StoryEngine t;
  t.start("corridor");
  t.frames(1);
  auto& swing = component<trapmovement>("Swing");
  swing.ChangeDestination();  // back towards the start...
  swing.ChangeDestination();  // ...and out again
  EXPECT_EQ(swing.destination(), zt::Vec3(2, 0, 0));
  t.frames(1);
  EXPECT_EQ(local("Still/Blade"), zt::Vec3(0, 0, 0));
  EXPECT_EQ(component<trapmovement>("Still").destination(), zt::Vec3(0, 0, 0));
}

TEST(Gate, SlidesOnceToItsMarkerAndRests) {
  story_test::StoryEngine t;
  t.start("corridor");
  t.frames(60);
  EXPECT_NEAR(local("Door/Leaf").y, 7, 1e-4);  // 2 units a second
  t.frames(200);
  EXPECT_EQ(local("Door/Leaf"), zt::Vec3(5, 8, 0));
  EXPECT_EQ(component<Gatemove>("Door").destination(), zt::Vec3(5, 8, 0));
}

TEST(Opengate, PlayerEntryMovesAToBThenCToDAndOthersDoNothing) {
  story_test::StoryEngine t;
  t.startPlaying();
  zt::GameObject& stranger = zt::createObject("Stranger");
  stranger.add<zt::Rigidbody2D>();
  stranger.add<zt::CircleCollider2D>().radius = 0.2f;
  zt::Engine::current().runCreateHooks(stranger);
  stranger.setPosition(zt::Vec3(3, 5));
  t.frames(2);
  EXPECT_EQ(object("Part A").position(), zt::Vec3(1, 1, 0));

  placePlayer({3, 5});
  t.frames(2);
  EXPECT_EQ(object("Part A").position(), zt::Vec3(20, 21, 0));
  EXPECT_EQ(object("Part C").position(), zt::Vec3(-7, 3, 0));
}

TEST(Kill, EveryPlayerContactCostsALife) {
  story_test::StoryEngine t;
  t.startPlaying();
  placePlayer({9, 1});
  t.frames(2);
  EXPECT_EQ(GameManagerStoryMode::lives, 2);
  EXPECT_EQ(GameManagerStoryMode::gameState, GameManagerStoryMode::GameState::Dead);
  // Out and in again while the death sequence runs: the zone does not look at the run state.
  object("veziv").setPosition(zt::Vec3(9, 3));
  t.frames(2);
  object("veziv").setPosition(zt::Vec3(9, 1));
  t.frames(2);
  EXPECT_EQ(GameManagerStoryMode::lives, 1);
}

// A deadly rock lists its slide before its kill; the contact that ends the rock still kills.
TEST(Kill, ARockThatEndsOnTheContactStillCostsTheLife) {
  story_test::StoryEngine t;
  t.startPlaying();
  zt::GameObject& rock = zt::createObject("Rock");
  rock.add<Move>().speed = 0;
  rock.add<class kill>();
  rock.add<zt::Rigidbody2D>();
  auto& collider = rock.add<zt::CircleCollider2D>();
  collider.radius = 0.3f;
  collider.isTrigger = true;
  collider.layer = zt::kIgnoreLineCasts;
  rock.setPosition(zt::Vec3(8, 2));
  zt::Engine::current().runCreateHooks(rock);
  t.frames(2);
  ASSERT_NE(zt::find("Rock"), nullptr);
  placePlayer({8, 2});
  t.frames(2);
  EXPECT_EQ(GameManagerStoryMode::lives, 2);
  EXPECT_EQ(zt::find("Rock"), nullptr);
}

}  // namespace
