// The window as the options and the last run left it, on SDL's dummy video driver: a stored
// placement comes back, a chosen scale resizes, F11 reaches the stored options, and the placement
// is stored when the run ends.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameComponents.h"
#include "app/WindowSettings.h"
#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "platform/ui/Text.h"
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

// The Options screen over a real window: WINDOW SCALE offers only the scales the display holds,
// each of which resizes the window; a stored scale the display cannot hold is shown dimmed; and
// FULL SCREEN shows what holds after F11 switched the window under the open screen.
TEST(WindowSettings, TheOptionsOfferTheScalesThatFitAndShowWhatF11Did) {
  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  auto window = zt::test::dummyWindow();
  if (!window) GTEST_SKIP() << "SDL has no dummy video driver here";
  t.engine->setDisplay(window.get());
  t.engine->settings().setInt(GameOptions::kWindowScaleKey, 4);
  GameOptions::startUp();
  WindowSettings kept(*window, t.engine->settings());
  t.engine->onFrameEnd = [&] { kept.update(); };
  t.start("menu");
  auto value = [](const std::string& row) {
    return zt::find("Options Screen/" + row + "/Value")->getInChildren<zt::Text>().front();
  };
  auto click = [&](const std::string& path) {
    t.engine->input().click(path);
    t.frames(1);
  };
  click("Menu Canvas/Buttons/Options");
  const int largest = window->largestWindowScale();
  ASSERT_LT(largest, 4) << "the dummy display is smaller than four times the reference";
  EXPECT_EQ(value("Window Scale")->text(), "4\u00d7");
  EXPECT_NE(value("Window Scale")->color, (zt::Color{1, 1, 1, 1})) << "a scale the display cannot hold is dimmed";
  std::vector<std::string> offered;
  for (int i = 0; i <= largest; ++i) {
    click("Options Screen/Window Scale/Value");
    const int scale = GameOptions::current().windowScale;
    offered.push_back(value("Window Scale")->text());
    EXPECT_EQ(value("Window Scale")->color, (zt::Color{1, 1, 1, 1}));
    if (scale > 0) {
      EXPECT_EQ(window->placement().w, 448 * scale) << "a scale offered resizes the window";
      EXPECT_EQ(window->placement().h, 704 * scale);
    }
  }
  std::vector<std::string> expected = {"FIT"};
  for (int scale = 1; scale <= largest; ++scale) expected.push_back(std::to_string(scale) + "\u00d7");
  EXPECT_EQ(offered, expected) << "round the scales the display holds";
  click("Options Screen/Window Scale/Value");
  EXPECT_EQ(value("Window Scale")->text(), "FIT");

  click("Options Screen/Full Screen/Value");
  if (!window->fullscreen()) GTEST_SKIP() << "this video driver has no full screen";
  EXPECT_EQ(value("Full Screen")->text(), "ON");
  // F11, as the window handles it, with the Options screen still open.
  window->toggleFullscreen();
  t.frames(2);
  EXPECT_FALSE(window->fullscreen());
  EXPECT_EQ(t.engine->settings().getInt(GameOptions::kFullScreenKey), 0);
  EXPECT_EQ(value("Full Screen")->text(), "OFF");
  window->toggleFullscreen();
  t.frames(2);
  EXPECT_EQ(value("Full Screen")->text(), "ON");
  t.engine->onFrameEnd = nullptr;
  t.engine->setDisplay(nullptr);
}

}  // namespace
