#pragma once
// The ghost tests' fixture scenes. The default is a small classic scene: the real grid and run
// manager on "Game Manager", a ready-screen component whose delay the ghosts read (1 s, its own
// sequence left out), the player "chomper" and the four ghosts on their start points; the tests
// set the run state themselves. The story pursuers have scenes of their own beside it.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "app/TraceWriter.h"
#include "ghosts/AI.h"
#include "ghosts/GhostMove.h"
#include "maze/GameManager.h"
#include "maze/PlayerController.h"
#include "platform/render/Animator.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestEngine.h"

namespace ghosttest {

/// One engine with the ghost fixture scene loaded and its first frame run (hooks started).
struct GhostScene {
  explicit GhostScene(const std::string& scene = "ghosts", uint64_t seed = 1)
      : t(zt::test::fixtureAssets("ghosts"), registerGameComponents, seed) {
    t.start(scene);
    t.frames(1);
  }

  zt::GameObject& obj(const std::string& name) { return zt::test::objectNamed(name); }
  /// The first component of type T on the object `name`.
  template <class T>
  T& get(const std::string& name) {
    T* c = obj(name).get<T>();
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
  GhostMove& ghost(const std::string& name) { return *obj(name).get<GhostMove>(); }
  AI& ai(const std::string& name) { return *obj(name).get<AI>(); }
  zt::Animator& animator(const std::string& name) { return *obj(name).get<zt::Animator>(); }
  PlayerController& player() { return *obj("chomper").get<PlayerController>(); }

  /// Lets the actors move (the ready screen would do this after its delay).
  static void play() { GameManager::gameState = GameManager::GameState::Game; }
  static void hold() { GameManager::gameState = GameManager::GameState::Init; }
  void frames(int n = 1) { t.frames(n); }
  /// The state this frame's trace record gives the actor `name`: empty for an actor without one,
  /// "not traced" when `name` is no actor.
  std::string tracedState(const std::string& name) const {
    nlohmann::json record = nlohmann::json::parse(traceFrameRecord(*t.engine));
    for (auto& actor : record["actors"])
      if (actor["name"] == name) return actor.value("state", "");
    return "not traced";
  }
  double now() const { return zt::time(); }

  /// Gives the player the heading `d` by letting it take its first step, then stops the run.
  void headPlayer(zt::Vec2 d) {
    auto& in = zt::Engine::current().input();
    in.setAxis("Horizontal", d.x);
    in.setAxis("Vertical", d.y);
    play();
    frames(1);
    hold();
    in.setAxis("Horizontal", 0);
    in.setAxis("Vertical", 0);
    ASSERT_EQ(player().getDir(), d);
  }

  /// Puts a ghost in Chase, standing on `at` with heading `heading` (its next tick decides).
  void standChasing(const std::string& name, zt::Vec3 at, zt::Vec3 heading) {
    GhostMove& g = ghost(name);
    g.Frighten();
    g.Calm();
    g.gameObject().setPosition(at - heading);
    g.setDirection(heading);  // aims at `at`, one tile on
    g.gameObject().setPosition(at);
    ASSERT_EQ(g.currentState(), GhostMove::State::Chase);
    ASSERT_EQ(g.currentWaypoint(), at);
  }

  zt::test::TestEngine t;
};

inline const zt::Vec3 kRight(1, 0, 0), kLeft(-1, 0, 0), kUp(0, 1, 0), kDown(0, -1, 0), kNone(0, 0, 0);

inline std::string str(zt::Vec3 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace ghosttest
