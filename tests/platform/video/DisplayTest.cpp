// The window as an options screen steers it (Display): full screen, whole-multiple window sizes,
// the scale mode and interpolated drawing, on SDL's dummy video driver; and no window headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GameComponents.h"
#include "platform/core/Display.h"
#include "platform/core/Engine.h"
#include "platform/video/Window.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

TEST(Display, AWindowTakesTheOptionsHooksAndAHeadlessRunHasNone) {
  test::TestEngine t{test::fixtureAssets("screens"), registerGameComponents};
  EXPECT_EQ(display(), nullptr);

  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto window = Window::open(error);
  ::unsetenv("SDL_VIDEODRIVER");
  if (!window) GTEST_SKIP() << "no dummy video driver: " << error;
  t.engine->setDisplay(window.get());
  Display& d = *display();
  EXPECT_EQ(d.scaleMode(), ScaleMode::Whole);
  EXPECT_TRUE(d.interpolating());
  d.setScaleMode(ScaleMode::Fit);
  d.setInterpolation(false);
  EXPECT_EQ(d.scaleMode(), ScaleMode::Fit);
  EXPECT_FALSE(d.interpolating());

  d.setFullscreen(true);
  EXPECT_TRUE(d.fullscreen());
  // A window scale leaves full screen; more than the display holds gives the most it does.
  int used = d.setWindowScale(50);
  EXPECT_FALSE(d.fullscreen());
  EXPECT_GE(used, 1);
  EXPECT_LT(used, 50);
  EXPECT_EQ(window->size(), (Vec2i{448 * used, 704 * used}));
  EXPECT_EQ(d.setWindowScale(1), 1);
  EXPECT_EQ(window->size(), (Vec2i{448, 704}));
  t.engine->setDisplay(nullptr);
}

}  // namespace
}  // namespace zt
