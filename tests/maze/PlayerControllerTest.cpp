// The classic player: tile steps and their ticks, input precedence, free-step line casts, and
// what the death sequence leads to.
#include <gtest/gtest.h>

#include <optional>

#include "maze/GameManager.h"
#include "maze/MazeTestSupport.h"
#include "maze/PlayerController.h"
#include "platform/render/Animator.h"
#include "platform/core/Engine.h"

namespace {

using maze_test::component;
using maze_test::object;
using State = GameManager::GameState;
using zt::Vec2;

void setAxes(float h, float v) {
  zt::Engine::current().input().setAxis("Horizontal", h);
  zt::Engine::current().input().setAxis("Vertical", v);
}

/// The small maze with the player put on `start` and play under way.
struct SmallMaze {
  explicit SmallMaze(Vec2 start) {
    t.start("small");
    object("chomper").setPosition(start);
    GameManager::gameState = State::Game;
  }
  Vec2 at() { return object("chomper").position().xy(); }
  maze_test::MazeEngine t;
};

TEST(PlayerSteps, ThreeMovingTicksAndOneChoosingTickPerTileAtSpeedPointFour) {
  SmallMaze m({11, 13});
  setAxes(1, 0);
  auto& animator = component<zt::Animator>("chomper");
  const float xs[] = {11, 11.4f, 11.8f, 12, 12, 12.4f, 12.8f, 13, 13};
  // The heading shown is what is left of the step at the start of each tick.
  const float dirX[] = {1, 1, 0.6f, 0.2f, 1, 1, 0.6f, 0.2f, 1};
  for (size_t i = 0; i < std::size(xs); ++i) {
    m.t.frames(1);
    EXPECT_NEAR(m.at().x, xs[i], 1e-5) << "tick " << i + 1;
    EXPECT_EQ(m.at().y, 13.0f);
    EXPECT_NEAR(animator.getFloat("DirX"), dirX[i], 1e-5) << "tick " << i + 1;
    EXPECT_EQ(animator.getFloat("DirY"), 0.0f);
  }
}

TEST(PlayerSteps, RequestsTakeEffectOnlyOnATileWhereTheWayIsFree) {
  struct Case {
    const char* what;
    Vec2 start;
    Vec2 first;                  // axes for the first tick
    int switchAfter;             // ticks before the axes change
    Vec2 then;                   // axes from then on
    std::vector<Vec2> expected;  // position after each tick
  } cases[] = {
      {"up against the wall at (12, 12): straight on, turn at (13, 11)",
       {11, 11},
       {1, 0},
       1,
       {0, 1},
       {{11, 11},
        {11.4f, 11},
        {11.8f, 11},
        {12, 11},
        {12, 11},
        {12.4f, 11},
        {12.8f, 11},
        {13, 11},
        {13, 11},
        {13, 11.4f}}},
      {"reversal asked mid-step waits for the tile",
       {12, 13},
       {1, 0},
       2,
       {-1, 0},
       {{12, 13}, {12.4f, 13}, {12.8f, 13}, {13, 13}, {13, 13}, {12.6f, 13}}},
      {"blocked both ways stands still",
       {12, 13},
       {-1, 0},
       100,
       {0, 0},
       {{12, 13}, {11.6f, 13}, {11.2f, 13}, {11, 13}, {11, 13}, {11, 13}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SmallMaze m(c.start);
    setAxes(c.first.x, c.first.y);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      if (static_cast<int>(i) == c.switchAfter) setAxes(c.then.x, c.then.y);
      m.t.frames(1);
      EXPECT_NEAR(m.at().x, c.expected[i].x, 1e-5) << "tick " << i + 1;
      EXPECT_NEAR(m.at().y, c.expected[i].y, 1e-5) << "tick " << i + 1;
    }
  }
  // Standing in the corner with left still requested: the animation shows no heading.
  SmallMaze m({11, 13});
  setAxes(-1, 0);
  m.t.frames(2);
  EXPECT_EQ(m.at(), Vec2(11, 13));
  EXPECT_EQ(component<zt::Animator>("chomper").getFloat("DirX"), 0.0f);
  EXPECT_EQ(component<zt::Animator>("chomper").getFloat("DirY"), 0.0f);
}

TEST(PlayerInput, LaterTestsWinVerticalOverHorizontalStickOverKeyboard) {
  struct Case {
    float h, v;
    std::optional<Vec2> stick;
    Vec2 expected;
  } cases[] = {
      {1, 0, {}, {1, 0}},
      {-1, 0, {}, {-1, 0}},
      {0, 1, {}, {0, 1}},
      {0, -1, {}, {0, -1}},
      {0.01f, 0, {}, {1, 0}},  // any value other than 0 counts
      {1, 1, {}, {0, 1}},
      {-1, -1, {}, {0, -1}},
      {1, 0, Vec2(0, -0.5f), {0, -1}},
      {0, 1, Vec2(-0.5f, 0), {-1, 0}},
      {0, 0, Vec2(0.3f, 0), {0, 0}},
      {0, 0, Vec2(0.4f, -0.4f), {0, 0}},  // the dead zone includes its bounds
      {0, 0, Vec2(0.41f, 0), {1, 0}},
      {0, 0, Vec2(0.5f, 0.5f), {0, 1}},
      {-1, 0, Vec2(0.2f, 0.1f), {-1, 0}},  // a resting stick leaves the keyboard's request
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("keys " + std::to_string(c.h) + "," + std::to_string(c.v));
    SmallMaze m({13, 11});  // four ways out
    setAxes(c.h, c.v);
    if (c.stick) zt::Engine::current().input().setStick("Joystick", *c.stick);
    m.t.frames(1);
    EXPECT_EQ(component<PlayerController>("chomper").getDir(), c.expected);
    m.t.frames(1);
    EXPECT_NEAR(m.at().x, 13 + 0.4f * c.expected.x, 1e-5);
    EXPECT_NEAR(m.at().y, 11 + 0.4f * c.expected.y, 1e-5);
  }
}

TEST(PlayerValid, FirstColliderOnTheCastDecides) {
  maze_test::MazeEngine t;
  t.start("lanes");
  struct Case {
    const char* lane;
    bool free;
  } cases[] = {
      {"p-empty", true},
      {"p-wall", false},
      {"p-pellet", true},
      {"p-ghost", false},
      {"p-visibleEnergizer", false},
      {"p-hiddenEnergizer", true},
      {"p-wallAfterNext", true},
      {"p-pelletThenWall", true},
  };
  for (const auto& c : cases) EXPECT_EQ(component<PlayerController>(c.lane).Valid({1, 0}), c.free) << c.lane;
  // The other directions of an empty lane are free too.
  auto& empty = component<PlayerController>("p-empty");
  EXPECT_TRUE(empty.Valid({-1, 0}));
  EXPECT_TRUE(empty.Valid({0, 1}));
  // Down from the wall lane's player runs into the empty lane's player three units below only
  // past the cast's reach, so it is free.
  EXPECT_TRUE(component<PlayerController>("p-wall").Valid({0, -1}));
}

TEST(PlayerDeath, AfterOneSecondTheRunGoesOnOrEndsByTheTable) {
  struct Case {
    const char* what;
    int lives;
    std::vector<int> table;
    int score;
    State expected;
    bool gameOver;
  } cases[] = {
      {"lives left: reset", 2, {0}, 0, State::Init, false},
      {"short table: score entry", 1, {0, 500, 600, 700, 800, 900, 1000, 1100, 1200}, 0, State::Scores, false},
      {"below the tenth: game over", 1, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}, 99, State::Dead, true},
      {"equal to the tenth: score entry",
       1,
       {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000},
       100,
       State::Scores,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    maze_test::MazeEngine t;
    maze_test::storeTable(c.table);
    GameManager::Level = 1;        // a later level keeps the lives it carries
    GameManager::lives = c.lives;  // before the loss
    t.start("game");
    ASSERT_GT(t.framesUntil([] { return GameManager::gameState == State::Game; }), 0);
    GameManager::score = c.score;
    component<GameManager>("Game Manager").LoseLife();
    auto& animator = component<zt::Animator>("chomper");
    t.frames(60);
    EXPECT_EQ(GameManager::gameState, State::Dead);
    EXPECT_TRUE(animator.getBool("Die"));
    t.frames(1);
    EXPECT_FALSE(animator.getBool("Die"));
    EXPECT_EQ(GameManager::gameState, c.expected);
    EXPECT_EQ(t.logs.has("Showing GAME OVER Screen"), c.gameOver);
    EXPECT_EQ(zt::timeScale(), c.expected == State::Scores ? 0.0f : 1.0f);
  }
}

}  // namespace
