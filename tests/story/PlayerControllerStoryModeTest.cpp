// The story player: one-unit steps at 0.1 units a tick, the stick with no dead zone, the dash's
// reach against walls, its cooldown, and who may dash.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/ParticleEffect.h"
#include "story/StoryTestSupport.h"

namespace {

using story_test::object;
using story_test::placePlayer;
using story_test::player;

zt::Vec2 position() { return object("veziv").position().xy(); }

TEST(StoryPlayer, StepsOneUnitAtATenthOfAUnitPerTick) {
  story_test::StoryEngine t;
  t.startPlaying();
  placePlayer({2, 2});
  t.engine->input().setAxis("Horizontal", 1);
  t.frames(1);
  EXPECT_EQ(player().destination(), zt::Vec2(3, 2));
  t.frames(5);
  EXPECT_NEAR(position().x, 2.5f, 1e-4);
  t.frames(5);
  EXPECT_NEAR(position().x, 3.0f, 1e-4);
}

TEST(StoryPlayer, AnyStickValueCountsWithNoDeadZone) {
  story_test::StoryEngine t;
  t.startPlaying();
  placePlayer({2, 2});
  t.engine->input().setStick("Joystick", {0.1f, 0});
  t.frames(1);
  EXPECT_EQ(player().getDir(), zt::Vec2(1, 0));
  t.engine->input().setStick("Joystick", {0, 0.05f});
  t.frames(12);
  EXPECT_EQ(player().getDir(), zt::Vec2(0, 1));
}

// The dash from a standing start aimed right: the reach is cut short by the first blocked unit.
TEST(StoryPlayer, DashReachStopsShortOfWalls) {
  struct Case {
    const char* what;
    zt::Vec2 from;
    float dashDistance;
    float reach;
  };
  // The corridor's east wall is the column x = 11.
  const Case cases[] = {
      {"open floor", {3, 2}, 3, 2},
      {"wall 2 units ahead", {9, 2}, 3, 1},
      {"wall right ahead", {10, 2}, 3, 0},
      {"open floor, longer", {2, 2}, 5.5f, 4},
      {"below one unit, open floor", {3, 2}, 0.5f, 1},
      // Never into a wall, where no step would ever be free again.
      {"below one unit, wall right ahead", {10, 2}, 0.5f, 0},
  };
  for (const Case& c : cases) {
    story_test::StoryEngine t;
    t.startPlaying();
    placePlayer(c.from);
    player().dashDistance = c.dashDistance;
    player().Dash({1, 0});
    EXPECT_EQ(player().destination(), c.from + zt::Vec2(c.reach, 0)) << c.what;
    EXPECT_EQ(t.logs.count("Use dash ability!"), 1) << c.what;
    EXPECT_FLOAT_EQ(player().dashCooldownTime, 1) << c.what;
    EXPECT_TRUE(story_test::component<zt::ParticleEffect>("veziv").playing()) << c.what;
  }
}

TEST(StoryPlayer, DashWhileMovingCarriesTwoUnitsFurtherAtDashSpeedOncePerCooldown) {
  story_test::StoryEngine t;
  t.startPlaying();
  placePlayer({2, 2});
  t.engine->input().setAxis("Horizontal", 1);
  t.frames(3);
  t.engine->input().pressKey("Z");
  t.frames(1);
  EXPECT_TRUE(player().isDashing);
  // The dash fires where the step ends: (3, 2), plus 2.
  t.framesUntil([] { return !player().isDashing; });
  EXPECT_NEAR(player().destination().x, 5, 1e-4);
  EXPECT_EQ(player().destination().y, 2);
  EXPECT_EQ(t.logs.count("Use dash ability!"), 1);
  t.frames(1);
  EXPECT_NEAR(position().x, 3.25f, 1e-4);  // dashSpeed 0.25 in this fixture
  // A second press within the second of cooldown does nothing.
  t.frames(20);
  t.engine->input().pressKey("Z");
  t.frames(1);
  EXPECT_FALSE(player().isDashing);
  EXPECT_EQ(t.logs.count("Use dash ability!"), 1);
  // Once the cooldown has run out, it dashes again.
  t.frames(45);
  t.engine->input().pressKey("Z");
  t.frames(12);
  EXPECT_EQ(t.logs.count("Use dash ability!"), 2);
}

TEST(StoryPlayer, DashStickAsksForADashAndAStandingPlayerDashesNowhere) {
  story_test::StoryEngine t;
  t.startPlaying();
  placePlayer({3, 2});
  t.engine->input().setStick("DashStick", {-0.3f, 0});
  t.frames(1);
  EXPECT_EQ(t.logs.count("Use dash ability!"), 1);
  EXPECT_EQ(player().destination(), zt::Vec2(3, 2));
}

TEST(StoryPlayer, OnlyVezivDashes) {
  story_test::StoryEngine t;
  t.startPlaying();
  placePlayer({3, 2});
  PlayerControllerStoryMode& renamed = player();
  object("veziv").setName("chomper");
  t.engine->input().setAxis("Horizontal", 1);
  t.engine->input().pressKey("Z");
  t.frames(20);
  EXPECT_FALSE(t.logs.has("Use dash ability!"));
  EXPECT_EQ(renamed.dashCooldownTime, 0);
}

}  // namespace
