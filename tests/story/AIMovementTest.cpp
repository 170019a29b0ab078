// The A* pursuer in the arena: its territory, where it stops, how far it moves in a frame, and how
// it shows in the trace.
#include <nlohmann/json.hpp>

#include "StoryScene.h"
#include "app/TraceWriter.h"

namespace storytest {
namespace {

// Places the pursuer and the player in a loaded story scene, runs whole frames and compares the
// resulting path and position with the grid. Expected goals and centres come from that grid's own
// conversions between world points and nodes. Positions and fields are changed after the scene has
// started, so each test relies on the pursuer reading them again in later frames. At 3 units per
// second and 60 frames per second, one step is 0.05 units.
constexpr float kStep = 3.0f / 60;  // the hunter's speed over one headless frame

TEST(AIMovement, StartsOnItsSpawnPointWithThePlayerAndTheGridsSearch) {
  StoryScene s;
  EXPECT_EQ(s.obj("Hunter").position(), zt::Vec3(1.5f, 0.5f));
  EXPECT_EQ(s.hunter().target.get(), &s.player());
  EXPECT_EQ(s.hunter().pathfinding.get(), &s.pathfinding());
  EXPECT_EQ(s.hunter().targetLoc, zt::Vec3(8.5f, 5.5f));
}

// The territory is measured from the spawn point (1.5, 0.5), not from the hunter. A player at
// (5.5, 3.5) is 4 across and 3 up, exactly 5 away, and still counts as inside; at 3.52 the
// distance is about 5.01 and the hunter goes home.
TEST(AIMovement, ChasesThePlayerInsideItsTerritoryAndOtherwiseGoesHome) {
  struct Case {
    zt::Vec3 hunter, player;
    bool chases;
    const char* why;
  } cases[] = {
      {{1.5f, 2.5f}, {5.5f, 3.5f}, true, "exactly aggroRange from the spawn point"},
      {{6.5f, 3.5f}, {5.5f, 3.52f}, false, "just outside, though right beside the hunter"},
      {{1.5f, 2.5f}, {3.5f, 1.5f}, true, "well inside"},
      {{8.5f, 0.5f}, {9.5f, 0.5f}, false, "far from the spawn point, whatever the distance to the hunter"},
  };
  for (auto& c : cases) {
    StoryScene s;
    s.obj("Hunter").setPosition(c.hunter);
    s.player().setPosition(c.player);
    s.frames(1);
    AIMovement& h = s.hunter();
    ASSERT_FALSE(h.path.empty()) << c.why;
    Node* goal = s.grid().NodeFromWorldPoint(c.chases ? c.player : h.spawn);
    EXPECT_EQ(h.path.back(), goal) << c.why;
    zt::Vec3 moved = s.obj("Hunter").position() - c.hunter;
    EXPECT_NEAR(moved.length(), kStep, 1e-5) << c.why;
  }
}

// In the first case the player is about 3.6 from the spawn point, so the wall cell is the goal of
// a chase. In the second the player is about 6.4 away, so the goal is the spawn point, itself on a
// wall. Either way the path stays empty.
TEST(AIMovement, AGoalOnAWallLeavesItStandingStill) {
  struct Case {
    zt::Vec3 spawn, player;
    const char* why;
  } cases[] = {
      {{1.5f, 0.5f}, {4.5f, 2.5f}, "the player inside a wall cell within the territory"},
      {{4.5f, 1.5f}, {9.5f, 5.5f}, "a spawn point on a wall, the player outside the territory"},
  };
  for (auto& c : cases) {
    StoryScene s;
    s.hunter().spawn = c.spawn;
    s.obj("Hunter").setPosition({2.5f, 0.5f});
    s.player().setPosition(c.player);
    s.frames(10);
    EXPECT_TRUE(s.hunter().path.empty()) << c.why;
    EXPECT_EQ(s.obj("Hunter").position(), zt::Vec3(2.5f, 0.5f)) << c.why;
  }
}

TEST(AIMovement, MovesAtMostItsSpeedPerFrameNeverPastTheCentreItHeadsFor) {
  // At 3 units per second each frame is a full step short of the next centre; at 90 (one and a
  // half cells a frame) every step would pass it, so each one ends on it.
  struct Case {
    float speed;
    bool landsEachFrame;
  } cases[] = {{3, false}, {90, true}};
  for (auto& c : cases) {
    StoryScene s;
    s.hunter().speed = c.speed;
    // A range of 100 covers the whole arena, so the hunter does not turn for home during the run.
    s.hunter().aggroRange = 100;
    s.player().setPosition({9.5f, 4.5f});  // round the wall's lower end
    zt::GameObject& hunter = s.obj("Hunter");
    const float step = c.speed / 60;
    int moves = 0, landings = 0;
    for (int frame = 0; frame < 600; ++frame) {
      zt::Vec3 before = hunter.position();
      s.frames(1);
      // An empty path means the goal's cell is reached. That frame has no centre to aim for, so it
      // is left out of the counts.
      if (s.hunter().path.empty()) break;
      ++moves;
      zt::Vec3 aim = s.grid().WorldPointFromNode(*s.hunter().path.front());
      zt::Vec3 after = hunter.position();
      float moved = (after - before).length();
      EXPECT_LE(moved, step + 1e-5f) << c.speed << ", frame " << frame;
      if (after == aim) {
        ++landings;
      } else {
        EXPECT_NEAR(moved, step, 1e-5f) << c.speed << ", a short step that did not land, frame " << frame;
        // Having moved a full step is not enough: the distance to the centre must also shrink by
        // that step, which holds only for a move straight towards it.
        EXPECT_NEAR((aim - after).length(), (aim - before).length() - step, 1e-4f)
            << c.speed << ", not straight on, frame " << frame;
      }
    }
    // Without a minimum number of moves, a hunter that never started would pass the landing check
    // with zero of each.
    EXPECT_GT(moves, 5) << c.speed;
    EXPECT_EQ(landings, c.landsEachFrame ? moves : 0) << c.speed;
  }
}

TEST(AIMovement, StopsOnEnteringTheGoalsCellAndFollowsWhenTheGoalMovesOn) {
  StoryScene s;
  s.player().setPosition({1.5f, 4.5f});
  zt::GameObject& hunter = s.obj("Hunter");
  Node* goal = s.grid().NodeFromWorldPoint(s.player().position());
  // The bound of 300 frames only ends the loop if the hunter never arrives; the assertion after it
  // tells the two outcomes apart.
  for (int frame = 0; frame < 300 && s.grid().NodeFromWorldPoint(hunter.position()) != goal; ++frame) s.frames(1);
  ASSERT_EQ(s.grid().NodeFromWorldPoint(hunter.position()), goal);
  zt::Vec3 stopped = hunter.position();
  // The hunter comes from below and stops just past the cell's edge at y = 4, while the centre is
  // at 4.5, so nearly half a unit remains.
  EXPECT_GT(s.grid().WorldPointFromNode(*goal).y - stopped.y, 0.2f) << "short of the cell's centre";
  s.frames(30);
  EXPECT_EQ(hunter.position(), stopped);
  EXPECT_TRUE(s.hunter().path.empty());

  // The new goal is two cells to the right, so a single frame must already carry the hunter that
  // way.
  s.player().setPosition({3.5f, 4.5f});
  s.frames(1);
  EXPECT_GT(hunter.position().x, stopped.x);
}

TEST(AIMovement, ADisabledPursuerStandsWhereItWas) {
  StoryScene s;
  s.player().setPosition({3.5f, 1.5f});
  // Five frames of chasing come first, so that the later standstill is due to disabling and not to
  // a missing path.
  s.frames(5);
  zt::Vec3 at = s.obj("Hunter").position();
  s.hunter().setEnabled(false);
  s.frames(20);
  EXPECT_EQ(s.obj("Hunter").position(), at);
}

TEST(AIMovement, IsATracedActorWithItsPosition) {
  StoryScene s;
  // No frame has run yet, so the record shows the hunter on its spawn point. Comparing parsed
  // values leaves spacing and key order out of it.
  auto record = nlohmann::json::parse(traceFrameRecord(*s.t.engine));
  ASSERT_TRUE(record.contains("actors"));
  EXPECT_EQ(record["actors"], nlohmann::json::parse(R"([{"name": "Hunter", "x": 1.5, "y": 0.5}])"));
}

TEST(AIMovement, MissingCollaboratorsAreNamedAndNothingMoves) {
  StoryScene s("lost");
  // The whole log is compared, so the order of the messages counts and any extra line fails the
  // test. It is read before the first frame, so all four come from starting the scene.
  EXPECT_EQ(s.t.logs.lines, (std::vector<std::string>{
                                "AStarGrid on 'Grid': collidableMap is not set to a Tilemap",
                                "AStarPathfinding on 'Grid': grid is not set to an AStarGrid",
                                "AIMovement on 'Stray': no player object named \"chomper\" or \"veziv\"",
                                "AIMovement on 'Stray': no AStarPathfinding on its object or an ancestor",
                            }));
  s.frames(5);
  EXPECT_EQ(s.obj("Stray").position(), zt::Vec3(1, 1));
}

}  // namespace
}  // namespace storytest
