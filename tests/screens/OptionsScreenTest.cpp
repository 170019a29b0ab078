// The Options screen as shipped: reached from the menu and from both modes' pause screens, left
// with Escape, each change stored under its own key, applied at once and read back by the next
// run; and keys bound on it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "GameComponents.h"
#include "platform/audio/Audio.h"
#include "platform/core/DeviceFeedback.h"
#include "platform/core/Display.h"
#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "platform/render/SpriteAssets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "screens/GameOptions.h"
#include "screens/InGameScreens.h"
#include "screens/OptionsScreen.h"
#include "support/TestEngine.h"

namespace {

using zt::test::objectNamed;

// Each test drives the real game through this helper: input is queued on the engine, one frame
// runs so that the game handles it, and the tests then read back what the screen shows, what was
// stored and what was applied. Objects are looked up by name at every call, so the helper holds no
// pointer that a scene change could leave dangling. It keeps only a reference to the engine, which
// must outlive it.
struct Screen {
  zt::test::TestEngine& t;

  bool shown() { return objectNamed("Options Screen").get<zt::Canvas>()->shown(); }
  // Null when nothing is selected, so the tests assert on it before reading the button's name or
  // path.
  zt::Button* selected() { return t.engine->system<zt::UiSystem>()->selected(); }
  void click(const std::string& path) {
    t.engine->input().click(path);
    t.frames(1);
  }
  void press(const char* key) {
    t.engine->input().pressKey(key);
    t.frames(1);
  }
  // A missing row gives a readable text instead of a null dereference, so the failed comparison
  // names the row. A row that exists must have at least one text under it, since the first is read
  // unchecked.
  std::string value(const std::string& row) {
    zt::GameObject* o = zt::find("Options Screen/" + row);
    return o ? o->getInChildren<zt::Text>().front()->text() : "(no row " + row + ")";
  }
};

TEST(OptionsScreen, OpensFromTheMenuAndEscapeGoesBackToItsButton) {
  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  t.start("menu");
  Screen s{t};
  t.frames(1);
  EXPECT_FALSE(s.shown());
  s.click("Menu Canvas/Buttons/Options");
  t.frames(1);
  EXPECT_TRUE(s.shown());
  EXPECT_FALSE(objectNamed("Menu Canvas").get<zt::Canvas>()->shown()) << "the menu hides under the options";
  ASSERT_NE(s.selected(), nullptr);
  // Opening the screen has to move the selection onto its first row, otherwise keyboard play would
  // still be on the hidden menu.
  EXPECT_EQ(s.selected()->gameObject().path(), "Options Screen/Music/Down");

  s.press("Escape");
  t.frames(1);
  EXPECT_FALSE(s.shown());
  EXPECT_TRUE(objectNamed("Menu Canvas").get<zt::Canvas>()->shown());
  ASSERT_NE(s.selected(), nullptr);
  EXPECT_EQ(s.selected()->gameObject().name(), "Options");
  // The Escape that closed the options must not count as a request to quit as well.
  EXPECT_FALSE(t.engine->quitRequested());
}

TEST(OptionsScreen, OpensFromBothPauseScreensAndEscapeReturnsToThePause) {
  for (const char* scene : {"game", "level1"}) {
    SCOPED_TRACE(scene);
    zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
    t.start(scene);
    Screen s{t};
    auto& screens = *objectNamed("UI Manager").get<InGameScreens>();
    // Waits until play has begun, because the Escape that follows is meant to pause a running
    // game.
    ASSERT_GT(t.framesUntil([&] { return screens.inPlay(); }), 0);
    s.press("Escape");
    ASSERT_TRUE(screens.PauseCanvas->enabled());
    s.click("UI Manager/PauseCanvas/Options");
    EXPECT_TRUE(s.shown());
    EXPECT_FALSE(screens.PauseCanvas->enabled());

    // This Escape may close one layer only. If the pause screen took the same key press too, the
    // game would resume and the time scale below would be 1 instead of 0.
    s.press("Escape");
    EXPECT_FALSE(s.shown());
    EXPECT_TRUE(screens.PauseCanvas->enabled()) << "back at the pause screen, not in play";
    EXPECT_EQ(zt::timeScale(), 0.0f);
    t.frames(1);
    ASSERT_NE(s.selected(), nullptr);
    EXPECT_EQ(s.selected()->gameObject().name(), "Options");

    // With the options gone, Escape belongs to the pause screen again and resumes the game.
    s.press("Escape");
    EXPECT_FALSE(screens.PauseCanvas->enabled());
    EXPECT_EQ(zt::timeScale(), 1.0f);
  }
}

TEST(OptionsScreen, EachChangeIsStoredUnderItsKeyAppliedAtOnceAndReadByTheNextRun) {
  // One row of the screen: the button's path below "Options Screen", the settings key, the number
  // stored after one click, the text the row then shows, and a check that the change has taken
  // effect.
  struct Case {
    const char* button;
    const char* key;
    int stored;
    const char* shown;
    // Takes the engine because the palette check asks that engine's sprite assets. It must be
    // false by default, as it is also expected to fail in the second run before the options are
    // read.
    std::function<bool(zt::Engine&)> applied;
  } cases[] = {
      {"Music/Down", "MusicVolume", 90, "90%", [](zt::Engine&) { return zt::musicVolume() == 0.9f; }},
      {"Effects/Down", "EffectsVolume", 90, "90%", [](zt::Engine&) { return zt::effectsVolume() == 0.9f; }},
      {"Full Screen/Value", "FullScreen", 1, "ON", [](zt::Engine&) { return GameOptions::current().fullScreen; }},
      {"Window Scale/Value", "WindowScale", 1, "1\u00d7",
       [](zt::Engine&) { return GameOptions::current().windowScale == 1; }},
      {"Reduced Flashing/Value", "ReducedFlashing", 1, "ON",
       [](zt::Engine&) { return GameOptions::current().reducedFlashing; }},
      {"Colour-Blind Palette/Value", "ColourBlindPalette", 1, "ON",
       [](zt::Engine& e) { return zt::SpriteAssets::of(e).drawnSheet("blinky") == "blinky.colourblind"; }},
      {"Larger Text/Value", "LargerText", 1, "ON",
       [](zt::Engine&) { return zt::Text::scale == GameOptions::kLargerText; }},
      {"Vibration/Value", "Vibration", 0, "OFF", [](zt::Engine&) { return !zt::vibrationEnabled(); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Declared outside the inner block so that the copied settings outlive the first engine and
    // can serve as the second one's data directory.
    zt::test::TempDir data;
    {
      // The first run has a block of its own, so its engine is destroyed before the next one is
      // built.
      zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
      t.start("menu");
      Screen s{t};
      s.click("Menu Canvas/Buttons/Options");
      // Opening the screen alone must store nothing; a key appears only once its row is changed.
      EXPECT_FALSE(t.engine->settings().hasKey(c.key));
      s.click("Options Screen/" + std::string(c.button));
      // The fallback of -1 tells a missing key from a stored 0, which is what the Vibration row
      // writes.
      EXPECT_EQ(t.engine->settings().getInt(c.key, -1), c.stored);
      EXPECT_FALSE(t.engine->settings().dirty()) << "saved at once";
      EXPECT_TRUE(c.applied(*t.engine));
      std::string row = c.button;
      // Cuts the button's path at the slash to get the row: "Music/Down" gives "Music", and
      // "Music/Value" then reads "90%".
      EXPECT_EQ(s.value(row.substr(0, row.find('/')) + "/Value"), c.shown);
      // The file must be complete on disk before it is copied out for the next run.
      ASSERT_TRUE(t.engine->settings().flush());
      std::filesystem::copy_file(t.engine->settings().file(), data.path() / "settings.json");
    }
    zt::EngineOptions options;
    options.dataDir = data.path();
    zt::Engine next(options, registerGameComponents);
    // This also proves that the first run left nothing behind in static state such as the text
    // scale, so the check after the start-up can only pass through the stored file.
    EXPECT_FALSE(c.applied(next)) << "nothing is applied before the options are read";
    GameOptions::startUp();
    EXPECT_TRUE(c.applied(next));
  }
}

/// A window that the page sizes, as a browser's, and that the browser may keep from filling the
/// screen.
struct PageWindow : zt::Display {
  explicit PageWindow(bool fillable) : fillable(fillable) {}
  bool fillable;
  bool full = false;
  bool fullscreen() const override { return full; }
  // Accepts the change even when full screen is withheld, so a row that ignored offersFullscreen()
  // would be caught by the test.
  void setFullscreen(bool on) override { full = on; }
  int setWindowScale(int) override { return 1; }
  int largestWindowScale() const override { return 1; }
  void setScaleMode(zt::ScaleMode) override {}
  zt::ScaleMode scaleMode() const override { return zt::ScaleMode::Fit; }
  void setInterpolation(bool) override {}
  bool interpolating() const override { return false; }
  bool touchScreen() const override { return true; }
  bool sizesItsWindow() const override { return false; }
  bool offersFullscreen() const override { return fillable; }
};

TEST(OptionsScreen, RowsTheWindowCannotServeSaySoDimmedAndTakeNoClicks) {
  struct Case {
    bool fillable;
    const char* fullScreenShown;
    int fullScreenStored;  // after a click on the row; -1: nothing stored
  } cases[] = {{true, "ON", 1}, {false, "OFF", -1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.fillable ? "full screen allowed" : "full screen withheld");
    // Declared before the engine, which keeps a pointer to it: locals are destroyed in reverse
    // order, so the window goes last.
    PageWindow window(c.fillable);
    zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
    // Set before the scene starts, so that the screen finds this window from its first frame.
    t.engine->setDisplay(&window);
    t.start("menu");
    Screen s{t};
    s.click("Menu Canvas/Buttons/Options");
    s.click("Options Screen/Full Screen/Value");
    s.click("Options Screen/Window Scale/Value");
    EXPECT_EQ(s.value("Full Screen/Value"), c.fullScreenShown);
    EXPECT_EQ(t.engine->settings().getInt("FullScreen", -1), c.fullScreenStored);
    EXPECT_EQ(s.value("Window Scale/Value"), "FIT") << "the page fits the picture";
    EXPECT_EQ(t.engine->settings().getInt("WindowScale", 0), 0) << "a click would have made it 1";
    // Whether each row can be used with this window. Window Scale is withheld in both cases, Full
    // Screen only when the browser does not allow it.
    struct Row {
      const char* path;
      bool offered;
    } rows[] = {{"Full Screen/Value", c.fillable}, {"Window Scale/Value", false}};
    for (auto& row : rows) {
      zt::GameObject* o = zt::find("Options Screen/" + std::string(row.path));
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->get<zt::Button>()->interactable, row.offered) << row.path;
      // Compares two truths: the text's red is below 1 exactly when the row is not offered, so a
      // dimmed usable row fails just as a bright withheld one does.
      EXPECT_EQ(o->getInChildren<zt::Text>().front()->color.r < 1, !row.offered) << row.path << " dimmed";
    }
  }
}

TEST(OptionsScreen, AKeyIsBoundFromTheNextKeyPressAndEscapeListeningDoesNotUnpause) {
  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  t.start("game");
  Screen s{t};
  auto& screens = *objectNamed("UI Manager").get<InGameScreens>();
  ASSERT_GT(t.framesUntil([&] { return screens.inPlay(); }), 0);
  s.press("Escape");
  s.click("UI Manager/PauseCanvas/Options");

  // The key that chose the slot (Return, say) is not the key bound.
  t.engine->input().click("Options Screen/Key Dash/Key 1");
  // Queued together with the click, with no frame between them, so both arrive in the same frame.
  // Going through click() of the helper would run a frame first and make Return an ordinary next
  // key.
  t.engine->input().pressDeviceKey("Return");
  t.frames(1);
  EXPECT_TRUE(objectNamed("Options Screen").get<OptionsScreen>()->listening());
  EXPECT_EQ(s.value("Key Dash/Key 1"), "PRESS A KEY");
  t.engine->input().pressDeviceKey("F11");
  t.frames(1);
  // A refused key leaves the slot waiting, so the next press can still bind it.
  EXPECT_TRUE(objectNamed("Options Screen").get<OptionsScreen>()->listening()) << "F11 cannot be bound";
  t.engine->input().pressDeviceKey("X");
  t.frames(1);
  EXPECT_EQ(s.value("Key Dash/Key 1"), "X");
  EXPECT_EQ(t.engine->settings().getString("KeyDash"), "X");
  // The stored name alone is not enough: the live bindings must already turn the device key X into
  // the game's dash key.
  EXPECT_EQ(t.engine->input().bindings().gameKey("X", "X"), std::string(zt::kDashKey));

  // Escape while listening only stops the listening: the options and the pause stay.
  s.click("Options Screen/Key Up/Key 2");
  // Escape is sent both as the game key, which closes screens, and as the device key, which a
  // listening slot receives. In the same frame the slot has to stop listening while the screen
  // ignores the game key.
  t.engine->input().pressKey("Escape");
  t.engine->input().pressDeviceKey("Escape");
  t.frames(1);
  EXPECT_FALSE(objectNamed("Options Screen").get<OptionsScreen>()->listening());
  EXPECT_TRUE(s.shown());
  // The slot keeps the key it had before the listening began.
  EXPECT_EQ(s.value("Key Up/Key 2"), "W");
  EXPECT_EQ(zt::timeScale(), 0.0f);

  s.click("Options Screen/Reset Keys");
  // The reset shows in the row and is stored too, replacing the X bound above.
  EXPECT_EQ(s.value("Key Dash/Key 1"), "Z");
  EXPECT_EQ(t.engine->settings().getString("KeyDash"), "Z");
}

TEST(GameOptions, StoredValuesOutOfRangeAreBroughtInWithALineNamingTheKey) {
  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  zt::StoredSettings& settings = t.engine->settings();
  // Written straight into the settings, past the screen's own limits, as a file edited by hand
  // could hold them. 250 comes down to 100 and -3 up to 0, the nearest ends of their ranges.
  settings.setInt("MusicVolume", 250);
  settings.setInt("WindowScale", -3);
  // A key that cannot be bound falls back to the default, Z, whereas the empty name below is a
  // valid choice meaning no key.
  settings.setString("KeyDash", "Escape");
  settings.setString("KeyUp2", "");
  GameOptions o = GameOptions::load(settings);
  EXPECT_EQ(o.musicVolume, 100);
  EXPECT_EQ(o.windowScale, 0);
  EXPECT_EQ(o.keys.key(zt::KeyBindings::Action::Dash, 0), "Z");
  EXPECT_EQ(o.keys.key(zt::KeyBindings::Action::Up, 1), "") << "an emptied slot stays empty";
  EXPECT_TRUE(t.logs.has("Stored setting \"MusicVolume\" is 250, not 0 to 100; 100 is used"));
  EXPECT_TRUE(t.logs.has("Stored setting \"WindowScale\" is -3, not 0 to 4; 0 is used"));
  EXPECT_TRUE(t.logs.has("Stored setting \"KeyDash\" names the key \"Escape\", which cannot be bound"));
}

}  // namespace
