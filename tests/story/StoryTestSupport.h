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
#include "support/Lookups.h"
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
};

using zt::test::component;
using zt::test::countNamed;
using zt::test::object;

/// The story player.
inline PlayerControllerStoryMode& player() { return component<PlayerControllerStoryMode>("veziv"); }

/// Puts the player (body included) on a point and makes it the destination, so it stands there.
inline void placePlayer(zt::Vec2 p) {
  object("veziv").setPosition(p);
  player().ResetDestination(p.x, p.y);
}

}  // namespace story_test
