// Keys the player bound drive the game through the real device layer (SDL's dummy video driver,
// no display needed): the classic player moves with them, the story player moves and dashes with
// them, and the keys they replaced no longer do.
#include <memory>

#include <gtest/gtest.h>

#include <SDL.h>

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "platform/video/Window.h"
#include "screens/GameOptions.h"
#include "screens/InGameScreens.h"
#include "support/DummyWindow.h"
#include "support/TestEngine.h"

namespace {

using zt::test::objectNamed;

void pushKey(Uint32 type, SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  SDL_PushEvent(&e);
}

/// A scene played through the window, with the keys stored as a player would have bound them.
struct Played {
  explicit Played(const char* scene) {
    zt::StoredSettings& settings = t.engine->settings();
    settings.setString("KeyLeft", "J");
    settings.setString("KeyLeft2", "");
    settings.setString("KeyRight", "L");
    settings.setString("KeyDash", "X");
    GameOptions::startUp();
    t.start(scene);
    window = zt::test::dummyWindow();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      window->pollEvents(t.engine->input());
      t.frames(1);
    }
  }
  /// Holds a key down for `n` frames, then lets it go.
  void hold(SDL_Scancode key, int n) {
    pushKey(SDL_KEYDOWN, key);
    frames(n);
    pushKey(SDL_KEYUP, key);
    frames(1);
  }
  float x(const char* actor) { return objectNamed(actor).position().x; }

  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  std::unique_ptr<zt::Window> window;
};

TEST(BoundKeys, MoveTheClassicPlayerAndTheReplacedKeysDoNot) {
  Played p("game");
  if (!p.window) GTEST_SKIP() << "SDL has no dummy video driver here";
  auto& screens = *objectNamed("UI Manager").get<InGameScreens>();
  ASSERT_GT(p.t.framesUntil([&] { return screens.inPlay(); }), 0);
  float start = p.x("chomper");
  p.hold(SDL_SCANCODE_LEFT, 20);
  p.hold(SDL_SCANCODE_A, 20);
  EXPECT_EQ(p.x("chomper"), start) << "neither the arrow nor A moves left any more";
  p.hold(SDL_SCANCODE_J, 20);
  EXPECT_LT(p.x("chomper"), start - 1);
  float left = p.x("chomper");
  p.hold(SDL_SCANCODE_L, 40);
  EXPECT_GT(p.x("chomper"), left + 1);
}

TEST(BoundKeys, MoveAndDashTheStoryPlayer) {
  Played p("level1");
  if (!p.window) GTEST_SKIP() << "SDL has no dummy video driver here";
  auto& screens = *objectNamed("UI Manager").get<InGameScreens>();
  ASSERT_GT(p.t.framesUntil([&] { return screens.inPlay(); }), 0);
  float start = p.x("veziv");
  p.hold(SDL_SCANCODE_L, 12);
  EXPECT_GT(p.x("veziv"), start + 0.5f) << "the bound right key steps";
  // A dash asked for starts where the step under way ends.
  p.hold(SDL_SCANCODE_Z, 2);
  p.frames(30);
  EXPECT_EQ(p.t.logs.count("Use dash ability!"), 0) << "Z no longer dashes";
  p.hold(SDL_SCANCODE_X, 2);
  p.frames(30);
  EXPECT_EQ(p.t.logs.count("Use dash ability!"), 1);
}

}  // namespace
