// The spawner: copies of a template on a steady rhythm, under and turned with the spawner.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/scene/Spawner.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

struct SpawnerScene : ::testing::Test {
  test::TestEngine t{test::fixtureAssets("spawner")};
  void SetUp() override { t.start("chute"); }
  GameObject& chute() { return test::objectNamed("Chute"); }
};

TEST_F(SpawnerScene, CopiesOnTheRhythmCountedFromTheStartUnderAndTurnedWithTheSpawner) {
  // The spawner starts in frame 0 at game time 0; frame n's ticks run at (n + 1) / 60 s, so the
  // first copy, due 0.25 s later, comes in frame 14, and then one every 30 frames.
  t.frames(14);
  EXPECT_EQ(chute().children().size(), 0u);
  t.frames(1);
  ASSERT_EQ(chute().children().size(), 1u);
  GameObject& first = *chute().children()[0];
  EXPECT_EQ(first.name(), "pebble");
  EXPECT_EQ(first.position(), chute().position());
  // Its left axis is the chute's: turned by -90, straight up.
  EXPECT_NEAR(first.left().x, 0, 1e-6);
  EXPECT_NEAR(first.left().y, 1, 1e-6);
  // Over a long run the deadlines never drift: 600 s make exactly 1200 copies in all.
  t.frames(60 * 600 - 15);
  EXPECT_EQ(chute().get<Spawner>()->made(), 1200);
  EXPECT_EQ(chute().children().size(), 1200u);
}

TEST_F(SpawnerScene, StopsWithTheClockAndSaysSoForAnIntervalOfNothing) {
  t.frames(1);
  EXPECT_TRUE(t.logs.has("\"Idle\": Spawner interval is 0, not above 0; it makes no copies"));
  setTimeScale(0);
  t.frames(120);
  EXPECT_EQ(chute().children().size(), 0u);
  setTimeScale(1);
  t.frames(14);
  EXPECT_EQ(chute().children().size(), 1u);
  EXPECT_EQ(test::objectNamed("Idle").children().size(), 0u);
}

}  // namespace
}  // namespace zt
