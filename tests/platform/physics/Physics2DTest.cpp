// Bodies moved by position, trigger contacts reported to both objects after the step, and line
// casts that see a collider holding their start point.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

/// Logs "<object> touched <other>".
class ContactLog : public Component {
  ZT_COMPONENT(ContactLog)
 public:
  void onTriggerEnter(Collider2D& other) override {
    log(gameObject().name() + " touched " + other.gameObject().name());
  }
};

struct PhysicsTest : ::testing::Test {
  test::TestEngine t{test::fixtureAssets("physics"), [](Registry& r) { r.add<ContactLog>(); }};
  void SetUp() override { t.start("lane"); }
  Rigidbody2D& mover() { return *find("Mover")->get<Rigidbody2D>(); }
};

TEST_F(PhysicsTest, AMoveTakesEffectInTheStepAfterTheTickAndLineCastsSeeTheOldPlace) {
  mover().movePosition({1, 0});
  EXPECT_EQ(find("Mover")->position(), Vec3(0, 0));
  // A cast in the same tick still meets the mover where it stood.
  Collider2D* hit = linecast({-2, 0}, {0, 0});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->gameObject().name(), "Mover");
  t.frames(1);
  EXPECT_EQ(find("Mover")->position(), Vec3(1, 0));
}

TEST_F(PhysicsTest, ABodyWithoutAColliderStillMoves) {
  find("Bare")->get<Rigidbody2D>()->movePosition({4, 9});
  t.frames(1);
  EXPECT_EQ(find("Bare")->position(), Vec3(4, 9));
}

TEST_F(PhysicsTest, TriggerContactReachesBothObjectsOnce) {
  mover().movePosition({1.8f, 0});
  t.frames(1);
  EXPECT_EQ(t.logs.count("Mover touched Dot"), 1);
  EXPECT_EQ(t.logs.count("Dot touched Mover"), 1);
  t.frames(3);  // staying inside is no new contact
  EXPECT_EQ(t.logs.count("Dot touched Mover"), 1);
}

TEST_F(PhysicsTest, LineCastsReportTheFirstColliderAndOneHoldingTheStart) {
  struct Case {
    Vec2 from, to;
    const char* expected;  // nullptr: nothing
  } cases[] = {
      {{6.5f, 0}, {0, 0}, "Wall"},       // the wall comes before the dot and the mover
      {{5.2f, 0}, {0, 0}, "Wall"},       // starts inside the wall: Box2D's ray alone would miss it
      {{4.4f, 0}, {0, 0}, "Dot"},        // the layer-2 trigger is skipped, the dot trigger is met
      {{4.4f, 0}, {4.45f, 0}, nullptr},  // stops 0.05 short of the wall
      {{0, 5}, {0, 3}, nullptr},
  };
  for (auto& c : cases) {
    Collider2D* hit = linecast(c.from, c.to);
    if (!c.expected)
      EXPECT_EQ(hit, nullptr) << c.from.x << "," << c.from.y;
    else
      EXPECT_EQ(hit ? hit->gameObject().name() : "nothing", c.expected) << c.from.x << "," << c.from.y;
  }
}

TEST_F(PhysicsTest, InactiveAndDestroyedCollidersAreGone) {
  find("Wall")->setActive(false);
  EXPECT_EQ(linecast({6.5f, 0}, {4.6f, 0}), nullptr);
  destroy(*find("Dot"));
  t.frames(1);
  EXPECT_EQ(linecast({2.5f, 0}, {1.5f, 0}), nullptr);
}

struct TurnedPhysicsTest : ::testing::Test {
  test::TestEngine t{test::fixtureAssets("physics"), [](Registry& r) { r.add<ContactLog>(); }};
  void SetUp() override { t.start("turned"); }
  const char* hitName(Vec2 from, Vec2 to) {
    Collider2D* hit = linecast(from, to);
    return hit ? hit->gameObject().name().c_str() : "nothing";
  }
};

TEST_F(TurnedPhysicsTest, ShapesTurnWithTheirObjectAndItsParents) {
  // The 3 x 0.2 bar turned by 90 stands upright: it crosses y = 1 and no longer holds (1, 0).
  EXPECT_STREQ(hitName({-1, 1}, {1, 1}), "Bar");
  EXPECT_STREQ(hitName({1, 0}, {2, 0}), "nothing");
  // The tip sits 2 up the turned pivot's right axis, its box offset 1 further along it: (10, 3).
  EXPECT_STREQ(hitName({10, 3}, {10, 3}), "Tip");
  EXPECT_STREQ(hitName({13, 0}, {13, 0}), "nothing");
  // Turned back at run time, the bar lies flat again; with nothing turned any more, so does the tip.
  find("Bar")->setRotation(0);
  EXPECT_STREQ(hitName({-1, 1}, {1, 1}), "nothing");
  EXPECT_STREQ(hitName({1, 0}, {1, 0}), "Bar");
  find("Pivot")->setRotation(0);
  EXPECT_STREQ(hitName({13, 0}, {13, 0}), "Tip");
  EXPECT_STREQ(hitName({10, 3}, {10, 3}), "nothing");
}

TEST_F(TurnedPhysicsTest, ATriggerContactHappensWhereTheTurnedShapeIs) {
  auto& mover = *find("Mover")->get<Rigidbody2D>();
  mover.movePosition({1, 0});  // inside the bar if it lay flat, clear of it upright: no contact
  t.frames(1);
  EXPECT_FALSE(t.logs.has("Bar touched Mover"));
  mover.movePosition({0, 1.3f});  // inside the upright bar's top end
  t.frames(1);
  EXPECT_EQ(t.logs.count("Bar touched Mover"), 1);
  EXPECT_EQ(t.logs.count("Mover touched Bar"), 1);
}

}  // namespace
}  // namespace zt
