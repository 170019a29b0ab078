// The classic-maze pursuer in a story level: the story screens' ready delay and run state, the exit
// path, the scatter loop and the chase decided by `AI` on a grid the level holds, standing still
// while the story run is held, which contacts count, and the story player's heading.
#include <string>
#include <vector>

#include "GhostScene.h"
#include "ghosts/BigGormMove.h"
#include "maze/GameManager.h"
#include "platform/physics/Physics2D.h"
#include "screens/GameGUINavigationStory.h"
#include "story/GameManagerStoryMode.h"

namespace ghosttest {
namespace {

using State = BigGormMove::State;
using StoryState = GameManagerStoryMode::GameState;
using Points = std::vector<zt::Vec3>;

void pushDistinct(Points& list, zt::Vec3 p) {
  if (list.empty() || !(list.back() == p)) list.push_back(p);
}

/// Runs frames until `gorm` is in `state` (at most `limit`); false when it never got there.
bool runUntil(GhostScene& s, BigGormMove& gorm, State state, int limit = 1200) {
  for (int i = 0; i < limit && gorm.currentState() != state; ++i) s.frames(1);
  return gorm.currentState() == state;
}

TEST(BigGormMove, WaitsOutTheStoryReadyDelayLeavesScattersThenChasesTheStoryPlayer) {
  GhostScene s("arena");
  BigGormMove& gorm = s.get<BigGormMove>("blinky");
  zt::GameObject& o = s.obj("blinky");
  // The classic run state is not the one it acts in.
  GameManager::gameState = GameManager::GameState::Game;

  struct Seen {
    Points bob, exit, scatter;
    double leftAt = -1;
  } seen;
  while (gorm.currentState() != State::Chase && s.now() < 20) {
    bool ready = GameManagerStoryMode::gameState != StoryState::Game;
    State before = gorm.currentState();
    s.frames(1);
    State after = gorm.currentState();
    if (ready) {
      EXPECT_EQ(o.position(), zt::Vec3(15, 20)) << "moved at " << s.now();
    }
    if (after == State::Wait) pushDistinct(seen.bob, gorm.currentWaypoint());
    if (before == State::Wait && after == State::Init) seen.leftAt = s.now();
    if (after == State::Init) pushDistinct(seen.exit, gorm.currentWaypoint());
    if (before == State::Scatter && after == State::Scatter) pushDistinct(seen.scatter, gorm.currentWaypoint());
  }
  ASSERT_EQ(gorm.currentState(), State::Chase);
  EXPECT_EQ(s.tracedState("blinky"), "Chase");

  // Ready delay 1 s, then its own `waitLength` of 1 s, bobbing.
  EXPECT_NEAR(seen.leftAt, 2.0, 1.0 / 60 + 1e-9);
  ASSERT_GE(seen.bob.size(), 3u);
  EXPECT_EQ(seen.bob[1], zt::Vec3(15, 20.5f));
  EXPECT_EQ(seen.bob[2], zt::Vec3(15, 19.5f));
  EXPECT_EQ(seen.exit, (Points{{22, 20}, {22, 26}}));
  ASSERT_GE(seen.scatter.size(), 4u);
  EXPECT_EQ(Points(seen.scatter.begin(), seen.scatter.begin() + 4), (Points{{27, 26}, {27, 30}, {22, 30}, {22, 26}}));

  // From here on `AI` decides tile by tile, aiming at the story player's tile.
  Points decided;
  for (int i = 0; i < 120; ++i) {
    s.frames(1);
    pushDistinct(decided, gorm.currentWaypoint());
  }
  ASSERT_GE(decided.size(), 3u);
  for (zt::Vec3 w : decided) EXPECT_EQ(w, zt::Vec3(std::trunc(w.x), std::trunc(w.y))) << str(w);
  TileManager::Tile* target = s.get<AI>("blinky").targetTile;
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->x, 15);
  EXPECT_EQ(target->y, 11);
  EXPECT_FALSE(s.t.logs.has("game object Game Manager not found"));
}

TEST(BigGormMove, StandsStillWhileTheStoryRunIsHeld) {
  struct Case {
    const char* what;
    void (*hold)(GhostScene&);
    void (*release)(GhostScene&);
  } cases[] = {
      {"paused", [](GhostScene& s) { s.get<GameGUINavigationStory>("UI Manager").TogglePause(); },
       [](GhostScene& s) { s.get<GameGUINavigationStory>("UI Manager").TogglePause(); }},
      {"a life lost",  // the death sequence, then the story ready screen, hold it
       [](GhostScene&) { GameManagerStoryMode::instance()->LoseLife(); },
       [](GhostScene& s) {
         for (int i = 0; i < 600 && GameManagerStoryMode::gameState != StoryState::Game; ++i) s.frames(1);
       }},
  };
  for (auto& c : cases) {
    GhostScene s("arena");
    BigGormMove& gorm = s.get<BigGormMove>("blinky");
    zt::GameObject& o = s.obj("blinky");
    ASSERT_TRUE(runUntil(s, gorm, State::Scatter)) << c.what;
    s.frames(5);
    c.hold(s);
    zt::Vec3 at = o.position();
    for (int i = 0; i < 50; ++i) {
      s.frames(1);
      ASSERT_EQ(o.position(), at) << c.what << ", frame " << i;
    }
    c.release(s);
    at = o.position();
    s.frames(2);
    EXPECT_NE(o.position(), at) << c.what;
  }
}

TEST(BigGormMove, OnlyAContactWithAChomperCountsAndABabyGormMoveBesideItMakesItDeadly) {
  struct Case {
    const char* pursuer;
    const char* toucher;
    int livesLost;
  } cases[] = {
      {"pinky", "veziv", 0},    // the story player is not its player
      {"pinky", "chomper", 1},  // reported to the story run manager
      {"blinky", "veziv", 1},   // through its BabyGormMove
  };
  for (auto& c : cases) {
    GhostScene s("arena");
    zt::GameObject* toucher = zt::find(c.toucher);
    if (!toucher) {  // a story level has no "chomper"; one is brought in
      toucher = &zt::createObject(c.toucher);
      toucher->add<zt::Rigidbody2D>();
      toucher->add<zt::CircleCollider2D>().radius = 0.3f;
      zt::Engine::current().runCreateHooks(*toucher);
    }
    toucher->setPosition(s.obj(c.pursuer).position());
    s.frames(1);
    EXPECT_EQ(GameManagerStoryMode::lives, 3 - c.livesLost) << c.pursuer << " touched by " << c.toucher;
    EXPECT_EQ(s.get<BigGormMove>(c.pursuer).currentState(), State::Wait);
  }
}

TEST(BigGormMove, AIReadsTheStoryPlayersHeading) {
  struct Case {
    zt::Vec2 heading;
    int x, y;  // pinky's target tile, the player stepping off (15, 11)
  } cases[] = {
      {{1, 0}, 19, 11},  // four ahead
      {{0, 1}, 11, 15},  // heading up: four up and four to the left
  };
  for (auto& c : cases) {
    GhostScene s("arena");
    for (int i = 0; i < 600 && GameManagerStoryMode::gameState != StoryState::Game; ++i) s.frames(1);
    auto& in = zt::Engine::current().input();
    in.setAxis("Horizontal", c.heading.x);
    in.setAxis("Vertical", c.heading.y);
    s.frames(1);
    TileManager::Tile* t = s.get<AI>("pinky").GetTargetTilePerGhost();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, c.x);
    EXPECT_EQ(t->y, c.y);
  }
}

}  // namespace
}  // namespace ghosttest
