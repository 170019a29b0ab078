// Anchored layout with layout units, and the on-screen joystick.
#include <gtest/gtest.h>

#include "platform/ui/Joystick.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UiSystem.h"
#include "support/UiFixture.h"

namespace zt {
namespace {

GameObject& at(test::UiScene& s, const std::string& path) { return *UiSystem::objectAtPath(s.engine->world(), path); }

void expectRect(const Rect& r, Vec2 min, Vec2 size, const std::string& what) {
  EXPECT_FLOAT_EQ(r.min.x, min.x) << what;
  EXPECT_FLOAT_EQ(r.min.y, min.y) << what;
  EXPECT_FLOAT_EQ(r.size.x, size.x) << what;
  EXPECT_FLOAT_EQ(r.size.y, size.y) << what;
}

TEST(UiLayout, AnchorsPivotsAndTheParentsLayoutUnit) {
  test::UiScene s("layout");
  // Hung from the top centre of the screen by its top edge, 100 px down.
  expectRect(at(s, "Screen/Board").get<UIRect>()->screenRect(), {74, 204}, {300, 400}, "board");
  // (0, -2) in the board's 16 px units: 32 px below the board's top edge.
  UIRect* row = at(s, "Screen/Board/Row").get<UIRect>();
  expectRect(row->screenRect(), {74, 562}, {300, 20}, "row");
  // An object without a UIRect takes its parent's rectangle.
  expectRect(uiRectOf(at(s, "Screen/Board/Row/Cell")), {74, 562}, {300, 20}, "cell");
  row->setAnchoredPosition({0, -4});
  EXPECT_EQ(row->anchoredPosition(), Vec2(0, -4));
  expectRect(row->screenRect(), {74, 530}, {300, 20}, "moved row");
}

TEST(UiJoystick, ScriptValuesWinAndSnapToTheLargerAxis) {
  test::UiScene s("stick");
  Joystick* snapping = at(s, "Pad/Joystick").get<Joystick>();
  Joystick* free = at(s, "Pad/Free").get<Joystick>();
  EXPECT_EQ(snapping->value(), Vec2(0, 0));
  s.frameWith([](Input& in) {
    in.setStick("Joystick", {0.3f, -0.8f});
    in.setStick("Free", {0.6f, 0.2f});
  });
  EXPECT_FLOAT_EQ(snapping->horizontal(), 0);
  EXPECT_FLOAT_EQ(snapping->vertical(), -0.8f);
  EXPECT_FLOAT_EQ(free->horizontal(), 0.6f);
  EXPECT_FLOAT_EQ(free->vertical(), 0.2f);
  s.frameWith([](Input& in) { in.setStick("Joystick", {-0.5f, 0.5f}); });
  EXPECT_EQ(snapping->value(), Vec2(-0.5f, 0));  // a tie keeps the horizontal axis
}

TEST(UiJoystick, PointerDragsAreClampedAndWrittenIntoTheInput) {
  test::UiScene s("stick");
  Joystick* stick = at(s, "Pad/Joystick").get<Joystick>();
  // The stick's centre is (224, 100) with y up, so (224, 604) for the pointer (y down).
  s.frameWith([](Input& in) {
    in.setPointer(Vec2(224, 604));
    in.setPointerButton(true);
  });
  s.frameWith([](Input& in) { in.setPointer(Vec2(254, 564)); });  // 30 right, 40 up: (0.6, 0.8)
  ASSERT_TRUE(s.in().stick("Joystick").has_value());
  EXPECT_FLOAT_EQ(s.in().stick("Joystick")->x, 0.6f);
  EXPECT_FLOAT_EQ(s.in().stick("Joystick")->y, 0.8f);
  EXPECT_EQ(stick->value(), Vec2(0, 0.8f));                       // snapped
  s.frameWith([](Input& in) { in.setPointer(Vec2(424, 604)); });  // far right: the unit circle
  EXPECT_EQ(*s.in().stick("Joystick"), Vec2(1, 0));
  s.frameWith([](Input& in) { in.setPointerButton(false); });
  EXPECT_EQ(*s.in().stick("Joystick"), Vec2(0, 0));
  EXPECT_EQ(stick->value(), Vec2(0, 0));
  EXPECT_FALSE(s.in().stick("Free").has_value());
}

TEST(UiJoystick, TwoFingersHoldTwoSticksAtOnce) {
  test::UiScene s("stick");
  // "Joystick" is centred at (224, 604) and "Free" at (224, 100) in pointer pixels (y down).
  s.frameWith([](Input& in) {
    in.touchDown(11, {224, 604});  // the first finger is also the pointer
    in.setPointer(Vec2(224, 604));
    in.setPointerButton(true);
    in.touchDown(12, {224, 100});
  });
  s.frameWith([](Input& in) {
    in.touchMove(11, {194, 604});  // 30 left of its centre: (-0.6, 0)
    in.setPointer(Vec2(194, 604));
    in.touchMove(12, {224, 125});  // 25 below its centre: (0, -0.5)
  });
  EXPECT_EQ(*s.in().stick("Joystick"), Vec2(-0.6f, 0));
  EXPECT_EQ(*s.in().stick("Free"), Vec2(0, -0.5f));
  // The second finger lets go: its stick returns to 0, the other stays held.
  s.frameWith([](Input& in) { in.touchUp(12, {224, 125}); });
  EXPECT_EQ(*s.in().stick("Free"), Vec2(0, 0));
  EXPECT_EQ(*s.in().stick("Joystick"), Vec2(-0.6f, 0));
  // A finger that comes down on a stick already held takes nothing from the one holding it.
  s.frameWith([](Input& in) { in.touchDown(13, {254, 604}); });
  EXPECT_EQ(*s.in().stick("Joystick"), Vec2(-0.6f, 0));
  s.frameWith([](Input& in) {
    in.touchUp(11, {194, 604});
    in.setPointerButton(false);
  });
  EXPECT_EQ(*s.in().stick("Joystick"), Vec2(0, 0));
}

TEST(UiJoystick, TheMouseDrivesTheStickItStartedOnBesideAFinger) {
  test::UiScene s("stick");
  s.frameWith([](Input& in) {
    in.setPointer(Vec2(224, 100));  // the mouse on "Free"
    in.setPointerButton(true);
    in.touchDown(5, {224, 604});  // a finger on "Joystick"
  });
  s.frameWith([](Input& in) {
    in.setPointer(Vec2(264, 100));  // 40 right: (0.8, 0)
    in.touchMove(5, {224, 564});    // 40 up: (0, 0.8)
  });
  EXPECT_EQ(*s.in().stick("Free"), Vec2(0.8f, 0));
  EXPECT_EQ(*s.in().stick("Joystick"), Vec2(0, 0.8f));
  // The mouse dragged over the other stick still drives only its own.
  s.frameWith([](Input& in) { in.setPointer(Vec2(224, 614)); });
  EXPECT_EQ(*s.in().stick("Free"), Vec2(0, -1));
  EXPECT_EQ(*s.in().stick("Joystick"), Vec2(0, 0.8f));
}

}  // namespace
}  // namespace zt
