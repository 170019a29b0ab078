// The ghost state machine through the engine: bobbing, exit paths, scatter loops, tile steps,
// fright and calm, the blinking, contacts with the player, and standing still outside play.
#include <cmath>
#include <vector>

#include "GhostScene.h"
#include "platform/core/Log.h"
#include "screens/GameGUINavigation.h"

namespace ghosttest {
namespace {

using State = GhostMove::State;
using Points = std::vector<zt::Vec3>;

void pushDistinct(Points& list, zt::Vec3 p) {
  if (list.empty() || !(list.back() == p)) list.push_back(p);
}

/// The waypoints a ghost heads for while it leaves the house and while it scatters, in order.
struct Route {
  Points exit, scatter;
  zt::Vec3 scatterStart;  ///< where the ghost stood when its scatter loop began
};

Route recordRoute(GhostScene& s, const std::string& name, size_t scatterPoints) {
  GhostMove& g = s.ghost(name);
  Route r;
  for (int i = 0; i < 3000 && r.scatter.size() < scatterPoints; ++i) {
    State before = g.currentState();
    s.frames(1);
    State after = g.currentState();
    if (after == State::Init) pushDistinct(r.exit, g.currentWaypoint());
    if (before == State::Init && after == State::Scatter) r.scatterStart = g.gameObject().position();
    // The tick that enters Scatter aims along the drawn facing; the loop starts one tick later.
    if (before == State::Scatter && after == State::Scatter) pushDistinct(r.scatter, g.currentWaypoint());
  }
  return r;
}

void longScatter(GhostScene& s) {
  for (const char* name : {"blinky", "pinky", "inky", "clyde"}) s.ghost(name).scatterLength = 1000;
}

TEST(GhostMove, BobsAroundItsStartInkyAndClydeGoingDownFirst) {
  struct Case {
    const char* name;
    zt::Vec3 first, second;
  } cases[] = {
      {"blinky", {15, 20.5f}, {15, 19.5f}},
      {"pinky", {14.5f, 17.5f}, {14.5f, 16.5f}},
      {"inky", {16.5f, 16.5f}, {16.5f, 17.5f}},
      {"clyde", {12.5f, 16.5f}, {12.5f, 17.5f}},
  };
  for (auto& c : cases) {
    GhostScene s;
    GhostScene::play();
    Points seen;
    for (int i = 0; i < 50; ++i) {
      s.frames(1);
      ASSERT_EQ(s.ghost(c.name).currentState(), State::Wait) << c.name;
      pushDistinct(seen, s.ghost(c.name).currentWaypoint());
    }
    ASSERT_GE(seen.size(), 4u) << c.name;
    EXPECT_EQ(seen[0], c.first) << c.name;
    EXPECT_EQ(seen[1], c.second) << c.name;
    EXPECT_EQ(seen[2], c.first) << c.name;
    EXPECT_EQ(seen[3], c.second) << c.name;
  }
}

TEST(GhostMove, LeavesAlongItsExitPathThenCirclesItsCorner) {
  struct Case {
    const char* name;
    Points exit, loop;
  } cases[] = {
      {"blinky", {{22, 20}, {22, 26}}, {{27, 26}, {27, 30}, {22, 30}, {22, 26}}},
      {"pinky", {{14.5f, 17}, {14, 17}, {14, 20}, {7, 20}}, {{7, 26}, {7, 30}, {2, 30}, {2, 26}}},
      {"inky",
       {{16.5f, 17}, {15, 17}, {15, 20}, {22, 20}},
       {{22, 8}, {19, 8}, {19, 5}, {16, 5}, {16, 2}, {27, 2}, {27, 5}, {22, 5}}},
      {"clyde",
       {{12.5f, 17}, {14, 17}, {14, 20}, {7, 20}},
       {{7, 8}, {7, 5}, {2, 5}, {2, 2}, {13, 2}, {13, 5}, {10, 5}, {10, 8}}},
  };
  for (auto& c : cases) {
    GhostScene s;
    longScatter(s);
    GhostScene::play();
    Points twice = c.loop;
    twice.insert(twice.end(), c.loop.begin(), c.loop.end());
    Route r = recordRoute(s, c.name, twice.size());
    EXPECT_EQ(r.exit, c.exit) << c.name;
    EXPECT_EQ(r.scatter, twice) << c.name;  // the loop repeats
    EXPECT_EQ(r.scatterStart, c.exit.back()) << c.name;
  }
}

TEST(GhostMove, WaitEndingOnTheFirstExitPointWalksBackToItBeforeScattering) {
  // With no delay at all the wait ends before the ghost has moved off its start point, which is
  // the first point of its exit path: the looping move of the wait sends that point to the back.
  struct Case {
    const char* name;
    Points exit;
    zt::Vec3 firstScatter;
  } cases[] = {
      {"pinky", {{14.5f, 17}, {14, 17}, {14, 20}, {7, 20}, {14.5f, 17}}, {7, 26}},
      {"inky", {{16.5f, 17}, {15, 17}, {15, 20}, {22, 20}, {16.5f, 17}}, {22, 8}},
      {"clyde", {{12.5f, 17}, {14, 17}, {14, 20}, {7, 20}, {12.5f, 17}}, {7, 8}},
  };
  for (auto& c : cases) {
    GhostScene s;
    longScatter(s);
    s.obj("UI Manager").get<GameGUINavigation>()->initialDelay = 0;
    s.ghost(c.name).InitializeGhost();
    GhostScene::play();
    Route r = recordRoute(s, c.name, 1);
    EXPECT_EQ(r.exit, c.exit) << c.name;
    EXPECT_EQ(r.scatterStart, c.exit.front()) << c.name;
    ASSERT_EQ(r.scatter.size(), 1u);
    EXPECT_EQ(r.scatter[0], c.firstScatter) << c.name;
  }
}

TEST(GhostMove, TheDrawnFacingAimsTheTickThatEntersScatter) {
  // Facings are told by the last digit of the frame name, two digits per facing; any other
  // ending keeps the heading of the last exit step (blinky's goes up, pinky's goes left).
  struct Case {
    const char* name;
    const char* frame;
    zt::Vec3 heading;
    bool aimed;  // a recognised facing also aims the ghost one tile on; otherwise it stays put
  } cases[] = {
      {"blinky", "blinky_1", kRight, true}, {"blinky", "blinky_2", kLeft, true}, {"blinky", "blinky_7", kDown, true},
      {"blinky", "blinky_up", kUp, false},  {"pinky", "pinky_5", kUp, true},     {"pinky", "pinky", kLeft, false},
  };
  for (auto& c : cases) {
    GhostScene s;
    s.obj(c.name).get<zt::SpriteRenderer>()->setFrame(c.frame);
    GhostScene::play();
    GhostMove& g = s.ghost(c.name);
    for (int i = 0; i < 1000 && g.currentState() != State::Scatter; ++i) s.frames(1);
    ASSERT_EQ(g.currentState(), State::Scatter) << c.name;
    EXPECT_EQ(g.direction(), c.heading) << c.frame;
    EXPECT_EQ(g.currentWaypoint(), g.gameObject().position() + (c.aimed ? c.heading : kNone)) << c.frame;
  }
}

TEST(GhostMove, ScatterEndsOnTimeAndTheGhostFinishesTheStepItWasOn) {
  GhostScene s;
  GhostMove& g = s.ghost("blinky");
  g.scatterLength = 2;
  GhostScene::play();
  for (int i = 0; i < 1000 && g.currentState() != State::Scatter; ++i) s.frames(1);
  double scatterStart = s.now();
  zt::Vec3 aim;
  while (g.currentState() == State::Scatter) {
    aim = g.currentWaypoint();
    s.frames(1);
  }
  EXPECT_EQ(g.currentState(), State::Chase);
  EXPECT_GE(s.now() - scatterStart, 2.0 - 1e-6);
  EXPECT_LT(s.now() - scatterStart, 2.0 + 1.0 / 60);
  // The scatter point it was heading for stays its aim until it gets there.
  EXPECT_EQ(g.currentWaypoint(), aim);
  zt::Vec3 before = g.gameObject().position();
  s.frames(1);
  zt::Vec3 after = g.gameObject().position();
  EXPECT_LT((aim - after).length(), (aim - before).length());
}

TEST(GhostMove, ATileStepTakesFourMovingTicksAndOneDecidingTick) {
  for (bool frightened : {false, true}) {
    GhostScene s;
    // A frightened ghost's heading is turned round, so it starts out facing the other way.
    s.standChasing("blinky", {3, 30}, frightened ? kLeft : kRight);
    if (frightened) s.ghost("blinky").Frighten();
    GhostScene::play();
    std::vector<float> xs, dirX, dirY;
    for (int i = 0; i < 10; ++i) {
      s.frames(1);
      xs.push_back(s.obj("blinky").position().x);
      dirX.push_back(s.animator("blinky").getFloat("DirX"));
      dirY.push_back(s.animator("blinky").getFloat("DirY"));
      EXPECT_EQ(s.animator("blinky").getBool("Run"), frightened);
    }
    std::vector<float> wantX = {3, 3.3f, 3.6f, 3.9f, 4, 4, 4.3f, 4.6f, 4.9f, 5};
    std::vector<float> wantDirX = {0, 1, 0.7f, 0.4f, 0.1f, 0, 1, 0.7f, 0.4f, 0.1f};
    for (size_t i = 0; i < wantX.size(); ++i) {
      EXPECT_NEAR(xs[i], wantX[i], 1e-5) << "tick " << i << (frightened ? " frightened" : "");
      EXPECT_NEAR(dirX[i], wantDirX[i], 1e-5) << "tick " << i;
      EXPECT_EQ(dirY[i], 0) << "tick " << i;
    }
    EXPECT_EQ(s.obj("blinky").position().y, 30);
  }
}

TEST(GhostMove, FrightenTurnsTheHeadingRoundAndTwoFrightsCancel) {
  struct Case {
    int frightens;
    zt::Vec3 heading, nextAim;
  } cases[] = {{1, kLeft, {3, 30}}, {2, kRight, {5, 30}}};
  for (auto& c : cases) {
    GhostScene s;
    GhostMove& g = s.ghost("blinky");
    s.standChasing("blinky", {3, 30}, kRight);
    GhostScene::play();
    s.frames(2);  // decided on (4, 30), one step taken
    s.animator("blinky").setBool("Run_White", true);
    for (int i = 0; i < c.frightens; ++i) g.Frighten();
    EXPECT_EQ(g.currentState(), State::Run);
    EXPECT_EQ(g.direction(), c.heading);
    EXPECT_FALSE(s.animator("blinky").getBool("Run_White"));
    // The step under way is finished first.
    EXPECT_EQ(g.currentWaypoint(), zt::Vec3(4, 30));
    s.frames(3);
    EXPECT_EQ(s.obj("blinky").position(), zt::Vec3(4, 30));
    s.frames(1);
    EXPECT_EQ(g.currentWaypoint(), c.nextAim) << c.frightens;
  }
}

TEST(GhostMove, CalmOnlyActsOnAFrightenedGhost) {
  GhostScene s;
  GhostMove& g = s.ghost("blinky");
  zt::Animator& a = s.animator("blinky");
  GhostScene::play();
  s.frames(3);
  a.setBool("Run_White", true);
  g.Calm();
  EXPECT_EQ(g.currentState(), State::Wait);
  EXPECT_TRUE(a.getBool("Run_White"));
  Points bob;
  for (int i = 0; i < 20; ++i) {
    s.frames(1);
    pushDistinct(bob, g.currentWaypoint());
  }
  ASSERT_GE(bob.size(), 3u);
  for (zt::Vec3 p : bob) EXPECT_TRUE(p == zt::Vec3(15, 20.5f) || p == zt::Vec3(15, 19.5f)) << str(p);

  // Frightened while waiting, then calmed: it chases from where it is and never returns to its
  // script, so every aim after the bobbing point it was on is a tile centre the AI chose.
  g.Frighten();
  s.frames(1);
  EXPECT_TRUE(a.getBool("Run"));
  EXPECT_FALSE(a.getBool("Run_White"));
  g.Calm();
  EXPECT_EQ(g.currentState(), State::Chase);
  EXPECT_FALSE(a.getBool("Run"));
  EXPECT_FALSE(a.getBool("Run_White"));
  Points aims;
  for (int i = 0; i < 40; ++i) {
    s.frames(1);
    EXPECT_EQ(g.currentState(), State::Chase);
    pushDistinct(aims, g.currentWaypoint());
  }
  ASSERT_GE(aims.size(), 3u);
  for (size_t i = 1; i < aims.size(); ++i)
    EXPECT_TRUE(aims[i].x == std::floor(aims[i].x) && aims[i].y == std::floor(aims[i].y)) << str(aims[i]);
}

/// Runs a fright started now until the ghost is calmed; returns the flip times after its start.
struct Blinks {
  std::vector<double> at;
  std::vector<bool> white;
  double calmedAt = -1;
};

Blinks watchFright(GhostScene& s, const std::string& name, bool stopAtFirstWhite = false) {
  zt::Animator& a = s.animator(name);
  double t0 = s.now();
  s.obj("Game Manager").get<GameManager>()->ScareGhosts();
  Blinks b;
  bool white = a.getBool("Run_White");
  for (int i = 0; i < 12 * 60 && s.ghost(name).currentState() == State::Run; ++i) {
    s.frames(1);
    if (a.getBool("Run_White") != white) {
      white = !white;
      b.at.push_back(s.now() - t0);
      b.white.push_back(white);
      if (stopAtFirstWhite && white) return b;
    }
  }
  b.calmedAt = s.now() - t0;
  return b;
}

TEST(GhostMove, BlinksFromTwoThirdsOfTheFrightEachFlipAtTheFirstTickPastItsDeadline) {
  GhostScene s;
  for (const char* name : {"blinky", "pinky", "inky", "clyde"}) s.ghost(name).speed = 0;
  GhostScene::play();
  s.frames(5);
  double t0 = s.now();
  Blinks b = watchFright(s, "blinky");

  // scareLength 10: white near 6.6 s, then a flip every 0.66 s; each flip may come up to one tick
  // late and the next deadline counts from it, so the lateness adds up.
  std::vector<double> nominal = {6.6, 7.26, 7.92, 8.58, 9.24, 9.9};
  ASSERT_EQ(b.at.size(), nominal.size());
  EXPECT_EQ(b.white, (std::vector<bool>{true, false, true, false, true, false}));
  float deadline = static_cast<float>(t0) + 10.0f * 0.66f;
  const float interval = 10.0f * 0.33f * 0.2f;
  int64_t tick = std::llround(t0 * 60);
  for (size_t i = 0; i < nominal.size(); ++i) {
    EXPECT_GE(b.at[i], nominal[i] - 1e-4) << i;
    EXPECT_LE(b.at[i], nominal[i] + static_cast<double>(i + 1) / 60 + 1e-4) << i;
    while (static_cast<float>(static_cast<double>(tick) / 60) < deadline) ++tick;
    EXPECT_NEAR(b.at[i] + t0, static_cast<double>(tick) / 60, 1e-9) << "flip " << i;
    deadline = static_cast<float>(static_cast<double>(tick) / 60) + interval;
  }
  // Calmed by the run manager in its first frame at or after the end of the fright.
  EXPECT_GE(b.calmedAt, 10.0 - 1e-9);
  EXPECT_LT(b.calmedAt, 10.0 + 1.0 / 60);
  EXPECT_EQ(s.ghost("blinky").currentState(), State::Chase);
}

TEST(GhostMove, AFrightEndingWhiteDelaysTheNextFrightsWhiteByOneInterval) {
  GhostScene s;
  for (const char* name : {"blinky", "pinky", "inky", "clyde"}) s.ghost(name).speed = 0;
  GhostScene::play();
  s.frames(5);
  Blinks first = watchFright(s, "blinky", true);
  ASSERT_EQ(first.white, std::vector<bool>{true});
  s.obj("Game Manager").get<GameManager>()->CalmGhosts();
  EXPECT_FALSE(s.animator("blinky").getBool("Run_White"));
  s.frames(1);
  Blinks next = watchFright(s, "blinky", true);
  ASSERT_FALSE(next.at.empty());
  EXPECT_TRUE(next.white.front());
  EXPECT_GE(next.at.front(), 7.26 - 1e-4);
  EXPECT_LE(next.at.front(), 7.26 + 2.0 / 60 + 1e-4);
}

TEST(GhostMove, TouchingThePlayerEatsAFrightenedGhostAndOtherwiseCostsALife) {
  using GS = GameManager::GameState;
  struct Case {
    bool frightened;
    GS state;  // the hook does not look at the run state
  } cases[] = {{true, GS::Game}, {false, GS::Game}, {false, GS::Init}, {true, GS::Init}};
  for (auto& c : cases) {
    GhostScene s;
    GhostMove& inky = s.ghost("inky");
    inky.speed = 0;
    GhostScene::play();
    s.frames(2);
    if (c.frightened) s.obj("Game Manager").get<GameManager>()->ScareGhosts();
    zt::Vec3 meet = s.obj("chomper").position();
    inky.gameObject().setPosition(meet);
    GameManager::gameState = c.state;
    s.frames(1);
    if (c.frightened) {
      EXPECT_EQ(inky.gameObject().position(), zt::Vec3(16.5f, 17));
      EXPECT_EQ(inky.currentState(), State::Wait);
      EXPECT_EQ(GameManager::score, 200);
      EXPECT_EQ(PlayerController::killstreak, 1);
      EXPECT_EQ(GameManager::lives, 3);
      EXPECT_EQ(GameManager::gameState, c.state);
      EXPECT_EQ(s.ghost("pinky").currentState(), State::Run);  // the others stay frightened
    } else {
      EXPECT_EQ(GameManager::lives, 2);
      EXPECT_EQ(GameManager::gameState, GS::Dead);
      EXPECT_EQ(GameManager::score, 0);
      EXPECT_EQ(inky.currentState(), State::Wait);
      EXPECT_EQ(inky.gameObject().position(), meet);
    }
  }
}

TEST(GhostMove, AnEatenGhostWaitsTheReadyDelayAgainFromWhereItRestarts) {
  GhostScene s;
  GhostMove& blinky = s.ghost("blinky");
  blinky.waitLength = 0.5f;
  GhostScene::play();
  s.frames(2);
  s.obj("Game Manager").get<GameManager>()->ScareGhosts();
  blinky.gameObject().setPosition(s.obj("chomper").position());
  s.frames(1);
  ASSERT_EQ(blinky.currentState(), State::Wait);
  double eatenAt = s.now();
  while (blinky.currentState() == State::Wait) s.frames(1);
  // 0.5 s of its own plus the 1 s ready delay, though no ready screen is shown.
  EXPECT_NEAR(s.now() - eatenAt, 1.5, 1.0 / 60 + 1e-6);
  EXPECT_EQ(blinky.currentState(), State::Init);
}

TEST(GhostMove, StandsStillOutsidePlayWhileItsDeadlinesRun) {
  using GS = GameManager::GameState;
  for (GS held : {GS::Init, GS::Scores}) {
    GhostScene s;
    GameManager::gameState = held;
    zt::Animator& a = s.animator("blinky");
    a.setFloat("DirX", 7);
    a.setFloat("DirY", 7);
    zt::Vec3 at = s.obj("blinky").position();
    s.frames(90);  // past the 1 s wait
    EXPECT_EQ(s.obj("blinky").position(), at);
    EXPECT_EQ(a.getFloat("DirX"), 7);
    EXPECT_EQ(a.getFloat("DirY"), 7);
    EXPECT_EQ(s.ghost("blinky").currentState(), State::Wait);
    GhostScene::play();
    s.frames(1);
    EXPECT_EQ(s.ghost("blinky").currentState(), State::Init);
  }
}

TEST(GhostMove, TracesItsStateName) {
  GhostScene s;
  std::string state;
  EXPECT_TRUE(s.ghost("pinky").traceActor(state));
  EXPECT_EQ(state, "Wait");
  s.ghost("pinky").Frighten();
  s.ghost("pinky").traceActor(state);
  EXPECT_EQ(state, "Run");
}

}  // namespace
}  // namespace ghosttest
