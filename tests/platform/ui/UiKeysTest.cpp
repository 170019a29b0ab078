// The desktop's keys in the UI: the menu keys, "back", a screen laid over another keeping the
// selection to itself and handing it back, and on-screen sticks that wait for a finger or a drag.
#include <gtest/gtest.h>

#include "platform/core/Display.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "support/UiFixture.h"

namespace zt {
namespace {

using Lines = std::vector<std::string>;

// Gives an empty string when nothing is selected, so a check against a button's name fails cleanly
// instead of following a null pointer.
std::string selectedName(test::UiScene& s) {
  Button* b = s.engine->system<UiSystem>()->selected();
  return b ? b->gameObject().name() : "";
}

// Switches the Canvas component and leaves the object active. The tests run a frame afterwards
// before they read the selection.
void showOverlay(test::UiScene& s, bool shown) {
  UiSystem::objectAtPath(s.engine->world(), "Overlay")->get<Canvas>()->setEnabled(shown);
}

TEST(UiMenuKeys, WAndSMoveSpaceAndKeypadEnterChoose) {
  struct Case {
    std::vector<const char*> keys;
    const char* selected;
    Lines said;
  };
  const Case cases[] = {
      {{"S"}, "Scores", {}},
      {{"S", "W"}, "Play", {}},
      {{"S", "Space"}, "Scores", {"scores"}},
      {{"Keypad Enter"}, "Play", {"play 1", "play 2"}},
  };
  for (auto& c : cases) {
    test::UiScene s("menu");
    s.frames(1);
    // Reading the lines also clears them, so whatever the scene said while starting up is not
    // counted against the case.
    s.said();
    // Each key gets a frame of its own, so the moves add up: S goes from "Play" to "Scores", and W
    // in the next frame goes back.
    for (const char* key : c.keys) s.frameWith([&](Input& in) { in.pressKey(key); });
    EXPECT_EQ(selectedName(s), c.selected) << c.keys.back();
    EXPECT_EQ(s.said(), c.said) << c.keys.back();
  }
}

TEST(UiMenuKeys, LettersAndSpaceAreTypingWhileAFieldHasTheFocus) {
  test::UiScene s("entry");
  s.frames(1);
  s.said();
  // The text and the key presses come in the same frame, as from a real keyboard. The letters must
  // land in the field while the same keys neither move the selection nor click.
  s.frameWith([](Input& in) {
    in.typeText("w s");
    for (const char* key : {"W", "Space", "S"}) in.pressKey(key);
  });
  EXPECT_TRUE(s.said().empty()) << "nothing was chosen while typing";
  // Keypad Enter submits like Return.
  s.frameWith([](Input& in) { in.pressKey("Keypad Enter"); });
  EXPECT_EQ(s.said(), (Lines{"field=w s"}));
}

TEST(UiBack, BackClicksTheTopScreensBackButtonAndTakesTheKey) {
  for (const char* key : {"Escape", "AC Back"}) {
    test::UiScene s("overlay");
    s.frames(1);
    s.said();
    // No screen has a way back: the key is left for the game.
    s.frameWith([&](Input& in) { in.pressKey(key); });
    EXPECT_TRUE(s.said().empty());
    EXPECT_TRUE(s.in().keyDown(key));

    showOverlay(s, true);
    s.frameWith([&](Input& in) { in.pressKey(key); });
    EXPECT_EQ(s.said(), (Lines{"close"})) << key;
    // Taking a key hides it from keyDown() but leaves it in keysDown(), so both are checked.
    EXPECT_FALSE(s.in().keyDown(key)) << key << " was taken by the UI";
    EXPECT_EQ(s.in().keysDown(), Lines{key}) << "and is still recorded";
  }
}

TEST(UiBack, WhileAScreenListensForAKeyTheUiLeavesTheKeyboardAlone) {
  test::UiScene s("overlay");
  showOverlay(s, true);
  s.frames(1);
  s.said();
  auto* ui = s.engine->system<UiSystem>();
  ui->holdKeys(true);
  // Without the hold, Escape would click "close" and Left would move to "Yes". Lines said and the
  // selection are both checked because a move alone says nothing.
  for (const char* key : {"Escape", "Left", "Return"}) s.frameWith([&](Input& in) { in.pressKey(key); });
  EXPECT_TRUE(s.said().empty());
  EXPECT_EQ(selectedName(s), "No");
  ui->holdKeys(false);
  // The same Left now moves the selection, which shows that the hold stopped it before and not the
  // layout of the buttons.
  s.frameWith([](Input& in) { in.pressKey("Left"); });
  EXPECT_EQ(selectedName(s), "Yes");
}

TEST(UiOverlay, AScreenOnTopKeepsTheSelectionAndHandsItBackToItsOpener) {
  test::UiScene s("overlay");
  s.frames(1);
  // Moves off the starting button first, so the last check can tell a selection handed back from
  // one merely reset.
  s.frameWith([](Input& in) { in.pressKey("Down"); });
  EXPECT_EQ(selectedName(s), "Second");
  showOverlay(s, true);
  // An empty frame lets the UI notice the changed canvas before the selection is read.
  s.frameWith([](Input&) {});
  EXPECT_EQ(selectedName(s), "No") << "the screen's default button";
  // The screen below stays out of reach of the keys.
  for (const char* key : {"Up", "Down", "Down", "Tab", "Tab", "Tab"}) {
    s.frameWith([&](Input& in) { in.pressKey(key); });
    // Looks the selected name up under "Overlay": finding it there means the key did not lead out
    // to the screen below.
    EXPECT_EQ(UiSystem::objectAtPath(s.engine->world(), "Overlay")->findChild(selectedName(s)) != nullptr, true)
        << "after " << key << ": " << selectedName(s);
  }
  showOverlay(s, false);
  s.frameWith([](Input&) {});
  EXPECT_EQ(selectedName(s), "Second") << "back on the button that was chosen when the screen came";
}

/// A window that is a touch screen or not, and nothing else.
struct ScreenOnly : Display {
  // Only the touch answer varies; the setters do nothing and the other answers are fixed, so a
  // difference between two of these displays comes from touch alone.
  explicit ScreenOnly(bool touch) : touch(touch) {}
  bool touch;
  bool fullscreen() const override { return false; }
  void setFullscreen(bool) override {}
  int setWindowScale(int) override { return 1; }
  int largestWindowScale() const override { return 1; }
  void setScaleMode(ScaleMode) override {}
  ScaleMode scaleMode() const override { return ScaleMode::Fit; }
  void setInterpolation(bool) override {}
  bool interpolating() const override { return false; }
  bool touchScreen() const override { return touch; }
  bool sizesItsWindow() const override { return true; }
  bool offersFullscreen() const override { return true; }
};

TEST(UiSticks, DrawnOnlyWhereTouchIsTheWayOfPlaying) {
  struct Case {
    const char* what;
    std::function<void(test::UiScene&)> act;
    bool shown;
  };
  // Clear of both sticks, which are centred at (224, 604) and (224, 100) in pointer pixels.
  const Vec2 away{400, 40};
  // These outlive every scene made in the loop below, since the engine is handed only a pointer to
  // them.
  ScreenOnly touchScreen(true), window(false);
  const Case cases[] = {
      {"nothing", [](test::UiScene&) {}, false},
      {"a mouse click",
       [&](test::UiScene& s) {
         s.frameWith([&](Input& in) {
           in.setPointer(away);
           in.setPointerButton(true);
         });
         s.frameWith([](Input& in) { in.setPointerButton(false); });
       },
       false},
      {"a mouse drag",
       [&](test::UiScene& s) {
         s.frameWith([&](Input& in) {
           in.setPointer(away);
           in.setPointerButton(true);
         });
         // Moves 5 px with the button still held; a drag that began off the sticks must not bring
         // them up.
         s.frameWith([&](Input& in) { in.setPointer(away + Vec2(5, 0)); });
       },
       false},
      {"a finger", [&](test::UiScene& s) { s.frameWith([&](Input& in) { in.touchDown(3, away); }); }, true},
      {"a touch screen, untouched", [&](test::UiScene& s) { s.engine->setDisplay(&touchScreen); }, true},
      {"a window without touch", [&](test::UiScene& s) { s.engine->setDisplay(&window); }, false},
      {"a press on a stick",
       [](test::UiScene& s) {
         // The centre of the lower stick. The button is still down when the result is read, and no
         // movement is needed.
         s.frameWith([](Input& in) {
           in.setPointer(Vec2(224, 604));
           in.setPointerButton(true);
         });
       },
       true},
  };
  for (auto& c : cases) {
    test::UiScene s("stick");
    s.frames(1);
    c.act(s);
    // The display cases run no frame themselves, so this one lets the UI see the new display
    // before the check.
    s.frames(1);
    EXPECT_EQ(s.engine->system<UiSystem>()->sticksShown(), c.shown) << c.what;
  }
}

}  // namespace
}  // namespace zt
