// The on-screen sticks' look in a whole run of the real program: drawn when the run plays as on a
// touch screen, left out otherwise, and only ever a picture: the game plays the same either way,
// and only a sign's words follow it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "app/GameRun.h"
#include "support/PngFile.h"

namespace {

using game_run::Result;

// Both sticks held off centre at the end, so each knob is drawn away from its ring.
const char* const kBothSticks = R"(# scene level1
1 stick Joystick 1 0
90 stick DashStick 0.6 0.6
120 quit
)";

/// Where a stick's ring and knob may be drawn in a 448 × 704 shot: around the centre of its rect,
/// as far as the radius and half a knob (20 art pixels, the ring being 48 across 2 × radius).
struct Reach {
  const char* stick;
  int x, y, r;
  bool holds(int px, int py) const { return (px - x) * (px - x) + (py - y) * (py - y) <= r * r; }
};
// From the story HUD: the movement stick 128 px square at (24, 24) from the bottom left, radius
// 48; the dash stick 96 px square at (24, 40) from the bottom right, radius 36.
const Reach kReaches[] = {{"Joystick", 88, 616, 48 + 20 + 1}, {"DashStick", 376, 616, 36 + 15 + 1}};

/// Level 1's "Sign Move" board above the player's start as the camera shows it three frames in,
/// with room for the longer words that name the sticks.
struct Box {
  int left, top, right, bottom;
  bool holds(int px, int py) const { return px >= left && px <= right && py >= top && py <= bottom; }
};
const Box kMoveSign{170, 298, 356, 327};

TEST(StickLook, DrawnOnlyWhenPlayedAsOnATouchScreenAndTheGameStaysTheSame) {
  game_run::Runner runner;
  zt::test::TempDir dir;
  const std::string plainShot = (dir.path() / "plain.png").string();
  const std::string touchShot = (dir.path() / "touch.png").string();
  Result plain = runner.runScene("level1", kBothSticks, 3, "", "", {"--screenshot", plainShot});
  Result touch = runner.runScene("level1", kBothSticks, 3, "", "", {"--touch-screen", "--screenshot", touchShot});
  ASSERT_EQ(plain.exitCode, 0) << plain.stderrText;
  ASSERT_EQ(touch.exitCode, 0) << touch.stderrText;
  ASSERT_FALSE(plain.traceText.empty());
  EXPECT_EQ(plain.traceText, touch.traceText);

  std::string error;
  SDL_Surface* a = zt::test::loadPngAsRgba(plainShot, error);
  ASSERT_NE(a, nullptr) << error;
  SDL_Surface* b = zt::test::loadPngAsRgba(touchShot, error);
  ASSERT_NE(b, nullptr) << error;
  ASSERT_EQ(a->w, b->w);
  ASSERT_EQ(a->h, b->h);
  int changed[2] = {0, 0};
  int signChanged = 0;
  int elsewhere = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      const Uint8* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch + x * 4;
      const Uint8* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch + x * 4;
      if (pa[0] == pb[0] && pa[1] == pb[1] && pa[2] == pb[2]) continue;
      if (kReaches[0].holds(x, y))
        ++changed[0];
      else if (kReaches[1].holds(x, y))
        ++changed[1];
      else if (kMoveSign.holds(x, y))
        ++signChanged;
      else
        ++elsewhere;
    }
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  // A ring alone covers thousands of pixels; a knob hundreds.
  for (int i = 0; i < 2; ++i) EXPECT_GT(changed[i], 1500) << kReaches[i].stick << " not drawn";
  // The sign names the screen's sticks instead of the keys.
  EXPECT_GT(signChanged, 100) << "the move sign still names the keys";
  EXPECT_EQ(elsewhere, 0) << "the sticks' look changed the picture outside the sticks and the sign";
}

}  // namespace
