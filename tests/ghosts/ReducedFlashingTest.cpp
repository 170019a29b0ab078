// Reduced flashing in the classic maze as shipped: the energizers dim instead of going out, at a
// quarter of the pace, and a frightened ghost's blink is paler and changes at most every
// `holdSeconds`, while the ghost's own blue/white timing (what the game decides by) is untouched.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameComponents.h"
#include "ghosts/FrightLook.h"
#include "ghosts/GhostMove.h"
#include "maze/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "screens/GameOptions.h"
#include "screens/InGameScreens.h"
#include "support/TestEngine.h"

namespace {

using zt::test::objectNamed;

zt::Animator* energizer() {
  for (auto* a : zt::findComponents<zt::Animator>())
    if (a->controller == "energizer") return a;
  return nullptr;
}

/// The frames a sprite shows over `frames` frames, each change once.
struct Changes {
  std::vector<std::string> frames;
  std::vector<double> times;
};

Changes watch(zt::test::TestEngine& t, const zt::SpriteRenderer& sprite, int frames) {
  Changes c;
  for (int i = 0; i < frames; ++i) {
    t.frames(1);
    if (c.frames.empty() || c.frames.back() != sprite.frameName()) {
      c.frames.push_back(sprite.frameName());
      c.times.push_back(zt::time());
    }
  }
  return c;
}

/// The classic maze with reduced flashing chosen on the Options screen, or not.
void startMaze(zt::test::TestEngine& t, bool reduced) {
  t.start("game");
  GameOptions o;
  o.reducedFlashing = reduced;
  GameOptions::change(o);
}

TEST(ReducedFlashing, EnergizersDimSlowlyInsteadOfGoingOut) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "usual");
    zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
    startMaze(t, reduced);
    zt::Animator* a = energizer();
    ASSERT_NE(a, nullptr);
    Changes c = watch(t, *a->get<zt::SpriteRenderer>(), 120);
    EXPECT_EQ(a->stateName(), reduced ? "calm" : "blink");
    // Four changes a second usually, one a second when reduced.
    ASSERT_GE(c.times.size(), 3u);
    for (size_t i = 2; i < c.times.size(); ++i) EXPECT_NEAR(c.times[i] - c.times[i - 1], reduced ? 1.0 : 0.25, 0.02);
    for (auto& f : c.frames) EXPECT_NE(f, reduced ? "energizer_off" : "energizer_dim");
  }
}

TEST(ReducedFlashing, TheFrightenedBlinkIsPalerAndSlowerWhileTheGhostsTimingStays) {
  std::vector<double> whiteFlips[2];
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "usual");
    zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
    startMaze(t, reduced);
    auto& screens = *objectNamed("UI Manager").get<InGameScreens>();
    ASSERT_GT(t.framesUntil([&] { return screens.inPlay(); }), 0);
    objectNamed("Game Manager").get<GameManager>()->ScareGhosts();
    zt::GameObject& ghost = objectNamed("blinky");
    auto* animator = ghost.get<zt::Animator>();
    bool white = false;
    std::vector<std::string> looks;
    std::vector<double> lookTimes;
    // The whole fright of 7 s: blue, then flips every 0.46 s from 4.6 s on.
    for (int i = 0; i < 7 * 60; ++i) {
      t.frames(1);
      if (animator->getBool("Run_White") != white) {
        white = !white;
        whiteFlips[reduced].push_back(zt::time());
      }
      std::string look = animator->stateName();
      if (looks.empty() || looks.back() != look) {
        looks.push_back(look);
        lookTimes.push_back(zt::time());
      }
    }
    for (auto& look : looks) {
      EXPECT_NE(look, reduced ? "white" : "pale");
      EXPECT_NE(look, reduced ? "blue" : "blue_calm");
    }
    if (reduced) {
      float hold = ghost.get<FrightLook>()->holdSeconds;
      for (size_t i = 2; i < lookTimes.size(); ++i) {
        if (looks[i] == "pale" || looks[i - 1] == "pale") {
          EXPECT_GE(lookTimes[i] - lookTimes[i - 1], hold - 1e-6);
        }
      }
      EXPECT_NE(std::find(looks.begin(), looks.end(), "pale"), looks.end());
    }
  }
  EXPECT_GE(whiteFlips[0].size(), 4u);
  EXPECT_EQ(whiteFlips[0], whiteFlips[1]) << "the ghost's own blink keeps its times";
}

}  // namespace
