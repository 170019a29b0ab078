// The window as the options and the last run left it, on SDL's dummy video driver: a stored
// placement comes back, a chosen scale resizes, F11 reaches the stored options, and the placement
// is stored when the run ends.
#include <memory>

#include <gtest/gtest.h>

#include "GameComponents.h"
#include "app/WindowSettings.h"
#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "platform/video/Window.h"
#include "screens/GameOptions.h"
#include "support/DummyWindow.h"
#include "support/TestEngine.h"

namespace {

TEST(WindowSettings, APlacementStoredLastTimeComesBackAndIsStoredAgainAtTheEnd) {
  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  auto window = zt::test::dummyWindow();
  if (!window) GTEST_SKIP() << "SDL has no dummy video driver here";
  zt::StoredSettings& settings = t.engine->settings();
  // These must be stored before WindowSettings is constructed: the size is checked right after
  // construction, with no update() in between.
  settings.setInt("WindowX", 40);
  settings.setInt("WindowY", 30);
  settings.setInt("WindowWidth", 300);
  settings.setInt("WindowHeight", 471);
  WindowSettings kept(*window, settings);
  zt::Window::Placement p = window->placement();
  EXPECT_EQ(p.w, 300);
  EXPECT_EQ(p.h, 471);

  // The window is changed directly, behind the settings' back, so 320 by 503 can only reach them
  // through remember().
  window->restore({10, 20, 320, 503});
  kept.remember();
  EXPECT_EQ(settings.getInt("WindowWidth"), 320);
  EXPECT_EQ(settings.getInt("WindowHeight"), 503);
  EXPECT_FALSE(settings.dirty());
}

TEST(WindowSettings, OptionsResizeAndSwitchTheWindowAndF11ReachesTheOptions) {
  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  auto window = zt::test::dummyWindow();
  if (!window) GTEST_SKIP() << "SDL has no dummy video driver here";
  WindowSettings kept(*window, t.engine->settings());
  GameOptions o = GameOptions::current();
  o.windowScale = 1;
  GameOptions::change(o);
  // GameOptions::change() is followed by update() before the window is checked; at scale 1 it must
  // measure 448 by 704.
  kept.update();
  EXPECT_EQ(window->placement().w, 448);
  EXPECT_EQ(window->placement().h, 704);

  // Now the change starts at the window, and update() has to carry it the other way, into the
  // current options and the stored FullScreen value, instead of forcing the old option back.
  window->toggleFullscreen();
  if (!window->fullscreen()) GTEST_SKIP() << "this video driver has no full screen";
  kept.update();
  EXPECT_TRUE(GameOptions::current().fullScreen);
  EXPECT_EQ(t.engine->settings().getInt("FullScreen"), 1);
  // The copy in o predates the toggle, so it is read afresh and only fullScreen differs from the
  // options in force.
  o = GameOptions::current();
  o.fullScreen = false;
  GameOptions::change(o);
  kept.update();
  EXPECT_FALSE(window->fullscreen());
  EXPECT_EQ(window->placement().w, 448) << "back to the window it was";
}

}  // namespace
