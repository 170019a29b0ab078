#pragma once
// Shared pieces of the story tests: an engine on the story fixture levels, lookups that fail
// loudly, and moving the player by hand.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "story/GameManagerStoryMode.h"
#include "story/PlayerControllerStoryMode.h"
#include "support/TestEngine.h"

namespace story_test {

/// A fresh engine on the story fixture levels with every game component registered.
struct StoryEngine : zt::test::TestEngine {
  StoryEngine() : TestEngine(zt::test::fixtureAssets("storyplay"), registerGameComponents) {}

  /// Starts "corridor" and runs until the ready screen has let play begin.
  void startPlaying(const std::string& scene = "corridor") {
    start(scene);
    framesUntil([] { return GameManagerStoryMode::gameState == GameManagerStoryMode::GameState::Game; });
  }

  /// Runs frames until `done` holds (checked after each frame); returns how many ran, or -1.
  int framesUntil(const std::function<bool()>& done, int limit = 600) {
    for (int n = 1; n <= limit; ++n) {
      frames(1);
      if (done()) return n;
    }
    return -1;
  }
};

/// The live object with this name; throws (failing the test) when there is none.
inline zt::GameObject& object(std::string_view name) {
  zt::GameObject* o = zt::find(name);
  if (!o) throw std::runtime_error("no object \"" + std::string(name) + "\"");
  return *o;
}

/// The component of type T on the named object; throws when either is missing.
template <class T>
T& component(std::string_view name) {
  T* c = object(name).get<T>();
  if (!c) throw std::runtime_error("object \"" + std::string(name) + "\" lacks the component");
  return *c;
}

/// How many live objects carry this name.
inline int countNamed(std::string_view name) {
  int n = 0;
  zt::Engine::current().world().forEachObject([&](zt::GameObject& o) { n += o.name() == name && !o.destroyed(); });
  return n;
}

/// The story player.
inline PlayerControllerStoryMode& player() { return component<PlayerControllerStoryMode>("veziv"); }

/// Puts the player (body included) on a point and makes it the destination, so it stands there.
inline void placePlayer(zt::Vec2 p) {
  object("veziv").setPosition(p);
  player().ResetDestination(p.x, p.y);
}

}  // namespace story_test
