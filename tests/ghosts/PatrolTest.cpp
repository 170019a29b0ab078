// The story patrols through the engine: the order of their points, reaching a point, following a
// point that moves, the countdown, keeping their place while switched off, and too few points.
#include <cmath>
#include <vector>

#include "GhostScene.h"
#include "ghosts/Patrol.h"
#include "ghosts/PatrolMover.h"
#include "ghosts/patrolBigGorm.h"
#include "story/GameManagerStoryMode.h"

namespace ghosttest {
namespace {

using Order = std::vector<int>;

/// The points a patrol heads for, in order from `first` on, and the frames in which it stood still.
struct Walk {
  Order order;
  int stood = 0;
};

Walk walk(GhostScene& s, const std::string& name, int first, size_t count) {
  PatrolMover& patrol = s.get<PatrolMover>(name);
  zt::GameObject& o = s.obj(name);
  Walk w{{first}};
  zt::Vec3 before = o.position();
  for (int i = 0; i < 2000 && w.order.size() < count; ++i) {
    if (patrol.approaching() != w.order.back()) w.order.push_back(patrol.approaching());
    s.frames(1);
    if (o.position() == before) ++w.stood;
    before = o.position();
  }
  return w;
}

/// Whether the step from `from` to `to` heads straight for `aim`.
bool headsFor(zt::Vec3 from, zt::Vec3 to, zt::Vec3 aim) {
  zt::Vec2 step = to.xy() - from.xy(), want = aim.xy() - from.xy();
  if (step.length() == 0) return false;
  float cross = step.x * want.y - step.y * want.x;
  float dot = step.x * want.x + step.y * want.y;
  return std::abs(cross) < 1e-4f * want.length() && dot > 0;
}

TEST(Patrol, VisitsItsPointsInOrderWithoutPausing) {
  struct Case {
    const char* name;
    Order order;
  } cases[] = {
      {"cycle", {0, 1, 2, 3, 0, 1, 2, 3, 0}},    // Patrol: round and round
      {"shuttle", {0, 1, 2, 3, 2, 1, 0, 1, 2}},  // patrolBigGorm: back and forth
      {"pair", {0, 1, 0, 1, 0, 1}},              // patrolBigGorm on two points
  };
  for (auto& c : cases) {
    GhostScene s("patrols");  // each starts on its point 0
    Walk w = walk(s, c.name, 0, c.order.size());
    EXPECT_EQ(w.order, c.order) << c.name;
    EXPECT_EQ(w.stood, 0) << c.name << " paused at a point";
  }
}

TEST(Patrol, WithOnePointStaysOnIt) {
  GhostScene s("patrols");
  s.frames(60);
  zt::Vec3 spot = s.obj("A1").position();
  EXPECT_EQ(s.obj("post").position(), spot);
  s.frames(60);
  EXPECT_EQ(s.obj("post").position(), spot);
  EXPECT_EQ(s.get<Patrol>("post").approaching(), 0);
}

TEST(Patrol, APointWithinAFifthCountsAsReachedAndTheNextIsApproachedFromTheNextFrame) {
  // "hop" starts on B0; B1 lies 0.25 to the right and a frame's move is 0.1.
  GhostScene s("patrols");  // frame 1: standing on B0, it turns to B1 at once
  Patrol& hop = s.get<Patrol>("hop");
  ASSERT_EQ(hop.approaching(), 1);
  s.frames(1);  // 0.15 short of B1: reached, and B0 is next in the same frame
  EXPECT_FLOAT_EQ(s.obj("hop").position().x, 0.1f);
  EXPECT_EQ(hop.approaching(), 0);
  s.frames(1);  // the move now goes back towards B0
  EXPECT_FLOAT_EQ(s.obj("hop").position().x, 0.0f);
}

TEST(Patrol, FollowsAPointThatMoves) {
  GhostScene s("patrols");
  zt::GameObject& hound = s.obj("hound");
  zt::GameObject& carrot = s.obj("carrot");
  for (int i = 1; i <= 40; ++i) {
    carrot.setPosition(zt::Vec3(20, 0.5f * static_cast<float>(i), 0));
    zt::Vec3 from = hound.position();
    s.frames(1);
    ASSERT_TRUE(headsFor(from, hound.position(), carrot.position())) << "frame " << i;
  }
  carrot.setPosition(zt::Vec3(12, 3, 0));
  s.frames(120);
  EXPECT_EQ(hound.position(), carrot.position());
}

TEST(Patrol, StandsWhereItIsOnceThePointItHeadsForIsDestroyed) {
  GhostScene s("patrols");
  s.frames(10);
  zt::destroy(s.obj("carrot"));
  s.frames(1);
  zt::Vec3 at = s.obj("hound").position();
  s.frames(60);
  EXPECT_EQ(s.obj("hound").position(), at);
}

TEST(Patrol, CountsItsWaitDownWhileTravellingAndRestartsItAtEachArrival) {
  GhostScene s("patrols");  // frame 1 is an arrival: "cycle" starts on its first point
  Patrol& cycle = s.get<Patrol>("cycle");
  EXPECT_FLOAT_EQ(cycle.waitTimeLeft(), 2.0f);
  s.frames(30);
  EXPECT_NEAR(cycle.waitTimeLeft(), 1.5f, 1e-4f);
  while (cycle.approaching() == 1) s.frames(1);
  EXPECT_FLOAT_EQ(cycle.waitTimeLeft(), 2.0f);
}

TEST(Patrol, SwitchedOffKeepsItsNextPointAndGoesOnTowardsItWhenSwitchedOn) {
  struct Case {
    const char* name;
    Order after;  // the points headed for once switched on again
  } cases[] = {
      {"cycle", {2, 3, 0}},
      {"shuttle", {2, 3, 2}},
  };
  for (auto& c : cases) {
    GhostScene s("patrols");
    PatrolMover& patrol = s.get<PatrolMover>(c.name);
    zt::GameObject& o = s.obj(c.name);
    while (patrol.approaching() != 2) s.frames(1);
    s.frames(10);
    GameManagerStoryMode::instance()->disableEnemyMovements();
    zt::Vec3 stopped = o.position();
    s.frames(90);
    EXPECT_EQ(o.position(), stopped) << c.name;
    EXPECT_EQ(patrol.approaching(), 2) << c.name;

    GameManagerStoryMode::instance()->enableEnemyMovements();
    s.frames(1);
    EXPECT_TRUE(headsFor(stopped, o.position(), s.obj("A2").position())) << c.name;
    EXPECT_EQ(walk(s, c.name, 2, c.after.size()).order, c.after) << c.name;
  }
}

TEST(Patrol, WithTooFewPointsSaysSoOnceAndStandsStill) {
  struct Case {
    const char* name;
    const char* line;
  } cases[] = {
      {"stub", "\"stub\": patrolBigGorm needs 2 or more moveSpots, the scene gives 1; it stays where it is"},
      {"idle", "\"idle\": Patrol needs 1 or more moveSpots, the scene gives 0; it stays where it is"},
  };
  GhostScene s("patrols");
  std::vector<zt::Vec3> start;
  for (auto& c : cases) start.push_back(s.obj(c.name).position());
  s.frames(120);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(s.t.logs.count(cases[i].line), 1) << cases[i].name;
    EXPECT_EQ(s.obj(cases[i].name).position(), start[i]) << cases[i].name;
  }
}

}  // namespace
}  // namespace ghosttest
