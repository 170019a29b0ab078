// Rotation about z: composed down the hierarchy, turning children's positions, set from scene
// files and at run time, with the object's own axes for game code.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

// The sine and cosine of 45 degrees. One unit along the right axis of an object turned 135 degrees
// is therefore (-kHalfRoot2, kHalfRoot2).
constexpr float kHalfRoot2 = 0.70710678f;

void expectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

struct RotationTest : ::testing::Test {
  test::TestEngine t{test::fixtureAssets("core")};
  // GoogleTest builds a new fixture for each test, so objects that one test turns or reparents are
  // loaded afresh for the next.
  void SetUp() override { t.start("turned"); }
  // The name must exist in the loaded scene, because the lookup's result is dereferenced as it
  // comes.
  GameObject& at(const char* name) { return *Engine::current().world().findIncludingInactive(name); }
};

TEST_F(RotationTest, WorldRotationAddsUpAndChildrenSitInTheirParentsTurnedAxes) {
  struct Case {
    const char* name;
    float rotation;
    Vec3 position;
  } cases[] = {
      {"Arm", 90, {2, 0}},
      {"Hand", 135, {2, 1}},  // (1, 0) in the arm's axes is straight up
      {"Finger", 135, {2 - kHalfRoot2, 1 + kHalfRoot2}},
  };
  // Rotations add up along the chain: the arm's 90 plus the hand's own 45 give 135, and the finger
  // adds none. The finger sits one unit along the hand's right axis, so its place is (2, 1) +
  // (-0.707, 0.707).
  for (auto& c : cases) {
    EXPECT_FLOAT_EQ(at(c.name).rotation(), c.rotation) << c.name;
    expectNear(at(c.name).position(), c.position, c.name);
    // Starts at a value no case expects, so the check below fails if the call leaves the argument
    // unwritten.
    float degrees = -1;
    expectNear(at(c.name).position(degrees), c.position, c.name);
    EXPECT_FLOAT_EQ(degrees, c.rotation) << c.name;
  }
  EXPECT_FLOAT_EQ(at("Hand").localRotation(), 45);
}

TEST_F(RotationTest, QuarterTurnsGiveExactAxes) {
  GameObject& arm = at("Arm");
  // These are exact comparisons on purpose. In float arithmetic the cosine of 90 degrees comes out
  // as a tiny non-zero number, which would leak into the axes and positions.
  EXPECT_EQ(arm.right(), Vec2(0, 1));
  EXPECT_EQ(arm.left(), Vec2(0, -1));
  EXPECT_EQ(arm.up(), Vec2(-1, 0));
  EXPECT_EQ(arm.down(), Vec2(1, 0));
  EXPECT_EQ(at("Hand").position(), Vec3(2, 1));
  // A direction is turned but not moved: the hand's place (2, 1) plays no part, and the length
  // stays 2.
  Vec2 diagonal = at("Hand").transformDirection({2, 0});
  EXPECT_NEAR(diagonal.x, -2 * kHalfRoot2, 1e-6f);
  EXPECT_NEAR(diagonal.y, 2 * kHalfRoot2, 1e-6f);
}

TEST_F(RotationTest, SettingWorldValuesUnderATurnedParentAndReparentingKeepThePlace) {
  GameObject& hand = at("Hand");
  // The arm stands at (2, 0), so the world offset is (0, 3), which turned back by 90 degrees is
  // (3, 0).
  hand.setPosition({2, 3});  // 3 units along the arm's right axis, which points up
  expectNear(hand.localPosition(), {3, 0}, "local position under the arm");
  // World 0 under a parent at 90 needs a local -90. The finger's unit offset then points along
  // world x, from (2, 3) to (3, 3).
  hand.setRotation(0);
  EXPECT_FLOAT_EQ(hand.localRotation(), -90);
  expectNear(at("Finger").position(), {3, 3}, "finger follows the unturned hand");

  hand.setRotation(135);
  GameObject& finger = at("Finger");
  Vec3 before = finger.position();
  finger.setParent(nullptr);
  expectNear(finger.position(), before, "world position kept");
  EXPECT_FLOAT_EQ(finger.rotation(), 135);
  // Going under a parent turned by 90 must take those degrees off the local rotation: 135 - 90 =
  // 45.
  finger.setParent(&at("Arm"));
  expectNear(finger.position(), before, "world position kept under the arm");
  EXPECT_FLOAT_EQ(finger.localRotation(), 45);
}

TEST_F(RotationTest, TurningAParentAtRunTimeSwingsItsChildren) {
  // Only the arm's local value changes. The hand keeps its local 45 degrees, so the finger now
  // lies 45 degrees up from (3, 0).
  at("Arm").setLocalRotation(0);
  expectNear(at("Hand").position(), {3, 0}, "hand");
  expectNear(at("Finger").position(), {3 + kHalfRoot2, kHalfRoot2}, "finger");
}

TEST_F(RotationTest, AnUnturnedHierarchyAddsPositionsExactly) {
  GameObject& flat = at("Flat");
  // The expected value is the same float sum written out, so a detour through sines and cosines
  // that rounds differently would show up here.
  EXPECT_EQ(flat.position(), Vec3(5, 5) + Vec3(0.1f, 0.2f, 3));
  flat.setPosition({7.3f, 1.1f});
  EXPECT_EQ(flat.localPosition(), Vec3(7.3f, 1.1f) - Vec3(5, 5));
  EXPECT_EQ(flat.right(), Vec2(1, 0));
  EXPECT_EQ(flat.rotation(), 0);
}

}  // namespace
}  // namespace zt
