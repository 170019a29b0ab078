// Ghost targeting on the real maze grid: corridors and corners, the choice at intersections, each
// ghost's target tile, the frightened random choice, the target marker and the logged faults.
#include <map>

#include "GhostScene.h"
#include "ghosts/TargetGizmo.h"
#include "platform/core/Random.h"

namespace ghosttest {
namespace {

/// Stands a ghost on `at` facing `heading` (nothing moves: the run is held).
void place(GhostScene& s, const std::string& name, zt::Vec3 at, zt::Vec3 heading) {
  GhostMove& g = s.ghost(name);
  g.gameObject().setPosition(at);
  g.setDirection(heading);
}

TEST(AI, CorridorsGoOnAndCornersTurnWithoutLookingAtTheTarget) {
  struct Case {
    zt::Vec3 at, heading, want;
  } cases[] = {
      {{4, 30}, kRight, kRight},                           // corridor
      {{4, 30}, kLeft, kLeft},   {{2, 30}, kLeft, kDown},  // sideways into a corner that opens downwards
      {{2, 2}, kLeft, kUp},                                // ... and one that does not
      {{2, 30}, kUp, kRight},                              // vertically into a corner with no way left
      {{27, 30}, kUp, kLeft},                              // ... and one with a way left
  };
  for (bool frightened : {false, true}) {
    for (auto& c : cases) {
      GhostScene s;
      // A target right beside the corner would pull a chasing ghost the other way.
      s.obj("chomper").setPosition(c.at - c.want * 2);
      place(s, "blinky", c.at, c.heading);
      if (frightened)
        s.ai("blinky").RunLogic();
      else
        s.ai("blinky").AILogic();
      EXPECT_EQ(s.ghost("blinky").direction(), c.want) << str(c.at) << " heading " << str(c.heading);
      EXPECT_EQ(s.ghost("blinky").currentWaypoint(), c.at + c.want);
    }
  }
}

TEST(AI, IntersectionsTakeTheNeighbourNearestTheTargetNeverTheReverse) {
  // (7, 11) links all four ways; blinky aims at the player's own tile.
  struct Case {
    zt::Vec3 heading;
    zt::Vec3 player;
    zt::Vec3 want;
    const char* why;
  } cases[] = {
      {kUp, {8, 12}, kRight, "up and right tie: right"},
      {kLeft, {6, 10}, kLeft, "left and down tie: left"},
      {kRight, {1, 11}, kDown, "up and down tie: down"},
      {kUp, {7, 5}, kRight, "down is nearest but reverses; left and right tie"},
      {kLeft, {12, 12}, kUp, "right is nearest but reverses; up is next"},
      {kNone, {7, 5}, kDown, "with no heading nothing counts as reversing"},
  };
  for (auto& c : cases) {
    GhostScene s;
    s.obj("chomper").setPosition(c.player);
    place(s, "blinky", {7, 11}, c.heading);
    s.ai("blinky").AILogic();
    EXPECT_EQ(s.ghost("blinky").direction(), c.want) << c.why;
    ASSERT_NE(s.ai("blinky").targetTile, nullptr);
    EXPECT_EQ(s.ai("blinky").targetTile->x, static_cast<int>(c.player.x));
  }
}

TEST(AI, EachGhostAimsAtItsOwnTargetTile) {
  struct Case {
    const char* ghost;
    zt::Vec3 ghostAt;
    zt::Vec3 player;
    zt::Vec2 heading;
    zt::Vec3 blinkyAt;
    int x, y;
    const char* why;
  } cases[] = {
      {"blinky",
       {7, 11},
       {10.5f, 20},
       {1, 0},
       {7, 11},
       10,
       20,
       "the player's tile; an exact half goes to the lower tile"},
      {"blinky", {7, 11}, {10.6f, 19.6f}, {1, 0}, {7, 11}, 11, 20, "the nearest tile centre"},
      {"pinky", {7, 11}, {15, 11}, {1, 0}, {15, 20}, 19, 11, "four ahead"},
      {"pinky", {7, 11}, {15, 11}, {-1, 0}, {15, 20}, 11, 11, "four ahead"},
      {"pinky", {7, 11}, {15, 11}, {0, -1}, {15, 20}, 15, 7, "four ahead"},
      {"pinky", {7, 11}, {15, 11}, {0, 1}, {15, 20}, 11, 15, "heading up: four up and four left"},
      {"pinky", {7, 11}, {15, 11}, {0, 0}, {15, 20}, 15, 11, "no heading: the player's tile"},
      {"pinky", {7, 11}, {15, 29}, {0, 1}, {15, 20}, 11, 31, "clamped to the top row"},
      {"pinky", {7, 11}, {3, 11}, {0, 1}, {15, 20}, 1, 15, "clamped to the first column"},
      {"inky", {7, 11}, {15, 11}, {1, 0}, {15, 20}, 19, 2, "two ahead, plus blinky to there"},
      {"inky", {7, 11}, {15, 11}, {1, 0}, {10, 5}, 24, 17, "moves with blinky"},
      {"inky", {7, 11}, {15, 11}, {0, 0}, {15, 20}, 15, 2, "no heading: P + (P - B)"},
      {"inky", {7, 11}, {27, 11}, {1, 0}, {2, 11}, 28, 11, "clamped to the last column"},
      {"clyde", {15, 20}, {15, 11}, {1, 0}, {7, 26}, 15, 11, "9 tiles apart: the player's tile"},
      {"clyde", {15, 20}, {15, 12}, {1, 0}, {7, 26}, 1, 2, "closer than 9: the corner wall tile (1, 2)"},
  };
  for (auto& c : cases) {
    GhostScene s;
    if (c.heading != zt::Vec2(0, 0)) s.headPlayer(c.heading);
    EXPECT_EQ(s.player().getDir(), c.heading);
    s.obj("chomper").setPosition(c.player);
    if (std::string(c.ghost) != "blinky") s.obj("blinky").setPosition(c.blinkyAt);
    place(s, c.ghost, c.ghostAt, kUp);
    s.ai(c.ghost).AILogic();
    TileManager::Tile* t = s.ai(c.ghost).targetTile;
    ASSERT_NE(t, nullptr) << c.ghost << ": " << c.why;
    EXPECT_EQ(t->x, c.x) << c.ghost << ": " << c.why;
    EXPECT_EQ(t->y, c.y) << c.ghost << ": " << c.why;
  }
}

TEST(AI, ZeroHeadingOnACorridorWithNothingAheadYetLeavesTheGhostWhereItIs) {
  GhostScene s;
  place(s, "blinky", {4, 30}, kNone);
  s.ai("blinky").AILogic();
  EXPECT_EQ(s.ghost("blinky").direction(), kNone);
  EXPECT_EQ(s.ghost("blinky").currentWaypoint(), zt::Vec3(4, 30));
}

TEST(AI, FrightenedChoiceIsASeededDrawAmongTheAllowedNeighbours) {
  struct Case {
    zt::Vec3 at, heading;
    std::vector<zt::Vec3> allowed;  // in the order up, down, left, right
  } cases[] = {
      {{7, 11}, kUp, {kUp, kLeft, kRight}},
      {{7, 11}, kRight, {kUp, kDown, kRight}},
      {{22, 20}, kLeft, {kUp, kDown, kLeft}},
      {{22, 20}, kDown, {kDown, kLeft}},
  };
  for (auto& c : cases) {
    GhostScene s;
    zt::Engine::current().random().reseed(42);
    zt::Random same(42);
    std::map<float, int> picked;  // keyed by x * 10 + y of the direction
    for (int i = 0; i < 200; ++i) {
      place(s, "blinky", c.at, c.heading);
      s.ai("blinky").RunLogic();
      zt::Vec3 want = c.allowed[static_cast<size_t>(same.range(0, static_cast<int>(c.allowed.size())))];
      zt::Vec3 got = s.ghost("blinky").direction();
      ASSERT_EQ(got, want) << "draw " << i << " at " << str(c.at);
      ++picked[got.x * 10 + got.y];
    }
    EXPECT_EQ(picked.size(), c.allowed.size());
    EXPECT_EQ(s.ai("blinky").targetTile, nullptr);  // only chase decisions set a target
  }
}

TEST(AI, TheMarkerFollowsTheLastChaseTarget) {
  GhostScene s;
  zt::GameObject& marker = s.obj("marker");
  zt::Vec3 start = marker.position();
  s.frames(1);
  EXPECT_EQ(marker.position(), start);  // no chase decision yet
  s.obj("chomper").setPosition({8, 12});
  place(s, "blinky", {7, 11}, kUp);
  s.ai("blinky").AILogic();
  s.frames(1);
  EXPECT_EQ(marker.position(), zt::Vec3(8, 12));
  // A frightened decision leaves the target alone.
  s.obj("chomper").setPosition({20, 2});
  place(s, "blinky", {7, 11}, kUp);
  s.ai("blinky").RunLogic();
  s.frames(1);
  EXPECT_EQ(marker.position(), zt::Vec3(8, 12));
}

TEST(AI, MissingCollaboratorsAreLogged) {
  {
    zt::test::TestEngine t(zt::test::fixtureAssets("ghosts"), registerGameComponents);
    t.start("lonely");
    EXPECT_TRUE(t.logs.has("game object ghost not found"));
    EXPECT_TRUE(t.logs.has("game object Game Manager not found"));
    t.frames(2);
    zt::find("wisp")->get<AI>()->AILogic();  // no grid and no ghost: nothing to decide
    zt::find("wisp")->get<AI>()->RunLogic();
  }
  {
    // A ghost with none of the four names has no target; its allowed ways all count the same.
    GhostScene s("stray");
    EXPECT_FALSE(s.t.logs.has("game object ghost not found"));
    place(s, "sue", {7, 11}, kUp);
    s.ai("sue").AILogic();
    EXPECT_EQ(s.t.logs.count("TARGET TILE NOT ASSIGNED"), 1);
    EXPECT_EQ(s.ai("sue").targetTile, nullptr);
    EXPECT_EQ(s.ghost("sue").direction(), kRight);
  }
}

TEST(AI, AGhostWithAnUnknownNameGetsThroughItsEmptyScriptToChasing) {
  GhostScene s("stray");
  GhostMove& sue = s.ghost("sue");
  sue.scatterLength = 0.5f;
  GhostScene::play();
  s.frames(120);
  EXPECT_EQ(sue.currentState(), GhostMove::State::Chase);
  EXPECT_GE(s.t.logs.count("TARGET TILE NOT ASSIGNED"), 1);
}

}  // namespace
}  // namespace ghosttest
