// Clicks, hover hooks, pointer presses and keyboard navigation through the real engine.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/core/World.h"
#include "support/UiFixture.h"

namespace zt {
namespace {

using Lines = std::vector<std::string>;

/// Pointer positions (reference pixels, y down) at the centres of the menu fixture's buttons.
const Vec2 kPlay{224, 292};
// One row below Play: 60 px further down at the same x, so moving between the two changes the
// button under the pointer.
const Vec2 kScores{224, 352};
const Vec2 kEmpty{20, 20};

GameObject& object(test::UiScene& s, const std::string& path) {
  GameObject* o = UiSystem::objectAtPath(s.engine->world(), path);
  EXPECT_NE(o, nullptr) << path;
  return *o;
}

// Gives an empty name when nothing is selected.
std::string selectedName(test::UiScene& s) {
  Button* b = s.engine->system<UiSystem>()->selected();
  return b ? b->gameObject().name() : "";
}

TEST(UiClicks, ClickByPathRunsBindingsInOrder) {
  test::UiScene s("menu");
  s.said();
  // A click by path does not move the pointer, so no "enter Play" line comes before the two
  // bindings.
  s.frameWith([](Input& in) { in.click("Main/Play"); });
  EXPECT_EQ(s.said(), (Lines{"play 1", "play 2"}));
}

TEST(UiClicks, ButtonsThatCannotBeClickedDoNothing) {
  struct Case {
    const char* what;
    const char* path;
    std::function<void(test::UiScene&)> setup;
  };
  // Every path here names an existing object, so the click is refused because of its state. The
  // last row switches off only the parent, which must be enough to stop the child.
  const Case cases[] = {
      {"not interactable", "Main/Locked", [](test::UiScene&) {}},
      {"canvas hidden", "Hidden/Secret", [](test::UiScene&) {}},
      {"object inactive", "Main/Scores", [](test::UiScene& s) { object(s, "Main/Scores").setActive(false); }},
      {"button disabled", "Main/Scores",
       [](test::UiScene& s) { object(s, "Main/Scores").get<Button>()->setEnabled(false); }},
      {"canvas object inactive", "Main/Scores", [](test::UiScene& s) { object(s, "Main").setActive(false); }},
  };
  for (auto& c : cases) {
    test::UiScene s("menu");
    c.setup(s);
    // Drops whatever the start and the setup said, so that only the click can fail the check.
    s.said();
    s.frameWith([&](Input& in) { in.click(c.path); });
    EXPECT_TRUE(s.said().empty()) << c.what;
  }
}

TEST(UiClicks, UnknownPathPrintsOneLineAndTheRunGoesOn) {
  test::UiScene s("menu");
  s.said();
  // Captures only the one frame with the bad path; GetCapturedStderr ends the capture again.
  testing::internal::CaptureStderr();
  s.frameWith([](Input& in) { in.click("Main/Nope"); });
  // The whole output is compared, newline included, so a second message would fail too.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "input: no object 'Main/Nope' to click\n");
  s.frameWith([](Input& in) { in.click("Main/Scores"); });
  EXPECT_EQ(s.said(), (Lines{"scores"}));
}

TEST(UiClicks, PointerPressAndReleaseOnAButtonClicksItOnceAndIsRecorded) {
  test::UiScene s("menu");
  s.said();
  s.frameWith([](Input& in) {
    in.setPointer(kPlay);
    in.setPointerButton(true);
  });
  EXPECT_EQ(s.said(), (Lines{"enter Play"}));  // the press alone clicks nothing
  s.frameWith([](Input& in) { in.setPointerButton(false); });
  EXPECT_EQ(s.said(), (Lines{"play 1", "play 2"}));
  // The pointer's click is recorded as a path, the same form that click() takes, which lets a
  // replay repeat it.
  EXPECT_EQ(s.in().clicks(), (Lines{"Main/Play"}));

  // A replayed recording holds the click; the replayed pointer must not click a second time.
  s.frameWith([](Input& in) { in.setPointerButton(true); });
  // The path click and the release over Play meet in one frame. Counting both would give four
  // lines instead of two.
  s.frameWith([](Input& in) {
    in.click("Main/Play");
    in.setPointerButton(false);
  });
  EXPECT_EQ(s.said(), (Lines{"play 1", "play 2"}));

  // Released over another button: no click.
  s.frameWith([](Input& in) { in.setPointerButton(true); });
  // Pressed on Play and let go over Scores: neither is clicked, and the only line is Play losing
  // the pointer.
  s.frameWith([](Input& in) {
    in.setPointer(kScores);
    in.setPointerButton(false);
  });
  EXPECT_EQ(s.said(), (Lines{"exit Play"}));
}

TEST(UiHover, EnterAndExitFollowTheTopmostObjectAndItsParents) {
  test::UiScene s("menu");
  s.said();
  // Over the label: the label is topmost, and its button's object is entered with it.
  s.frameWith([](Input& in) { in.setPointer(kPlay); });
  EXPECT_EQ(s.said(), (Lines{"enter Play"}));
  // Still over the same button 5 px further on, so enter is not said again.
  s.frameWith([](Input& in) { in.setPointer(kPlay + Vec2(5, 0)); });
  EXPECT_TRUE(s.said().empty());
  s.frameWith([](Input& in) { in.setPointer(kEmpty); });
  EXPECT_EQ(s.said(), (Lines{"exit Play"}));

  // A sprite with a collider, under no UI element, is hovered in world space.
  test::UiScene world("picture");
  world.said();
  // World (1, 0), where the block stands: 64 px per unit from the origin at pixel (224, 352) gives
  // x = 224 + 64 = 288.
  world.frameWith([](Input& in) { in.setPointer(Vec2(288, 352)); });
  EXPECT_EQ(world.said(), (Lines{"enter Block"}));
  // A pointer that is gone counts as leaving whatever it was over.
  world.frameWith([](Input& in) { in.setPointer(std::nullopt); });
  EXPECT_EQ(world.said(), (Lines{"exit Block"}));
}

TEST(UiNavigation, KeysMoveTheSelectionByPositionAndReturnClicks) {
  test::UiScene s("menu");
  s.frames(1);
  EXPECT_EQ(selectedName(s), "Play");  // the shown canvas's first button
  struct Step {
    const char* key;
    const char* selected;
  };
  // Side sits right of Scores and a little lower; Locked is never selected.
  const Step steps[] = {{"Down", "Scores"}, {"Down", "Side"},   {"Up", "Scores"}, {"Up", "Play"},  {"Up", "Play"},
                        {"Right", "Side"},  {"Left", "Scores"}, {"Tab", "Side"},  {"Tab", "Play"}, {"Tab", "Scores"}};
  // The steps build on each other, so their order matters. Arrows stop at the edge: the second Up
  // on Play stays there. Tab goes round instead, from Scores to Side, then Play, then Scores
  // again.
  for (auto& step : steps) {
    s.frameWith([&](Input& in) { in.pressKey(step.key); });
    EXPECT_EQ(selectedName(s), step.selected) << "after " << step.key;
  }
  s.said();
  s.frameWith([](Input& in) { in.pressKey("Return"); });
  EXPECT_EQ(s.said(), (Lines{"scores"}));
}

TEST(UiNavigation, ACanvasThatComesUpTakesTheSelection) {
  test::UiScene s("menu");
  s.frames(1);
  // Enabled between frames; the next frame notices the canvas and selects its button, with no key
  // pressed.
  object(s, "Hidden").get<Canvas>()->setEnabled(true);
  s.frames(1);
  EXPECT_EQ(selectedName(s), "Secret");
  s.said();
  s.frameWith([](Input& in) { in.pressKey("Return"); });
  EXPECT_EQ(s.said(), (Lines{"secret"}));
  object(s, "Hidden").get<Canvas>()->setEnabled(false);
  s.frames(1);
  // With the canvas hidden again, the selection returns to Play, which had it before.
  EXPECT_EQ(selectedName(s), "Play");
}

TEST(UiNavigation, AButtonThatIsNotSelectableIsPassedOverButAnswersThePointer) {
  test::UiScene s("menu");
  // Set before the first frame, so the initial selection already has to skip Play.
  object(s, "Main/Play").get<Button>()->selectable = false;
  s.frames(1);
  EXPECT_EQ(selectedName(s), "Scores");
  // Up finds nothing to select above Scores, then Tab goes to Side and back to Scores. If Play
  // still took part, the same keys would go Play, Scores, Side and end on Side.
  for (const char* key : {"Up", "Tab", "Tab"}) s.frameWith([&](Input& in) { in.pressKey(key); });
  EXPECT_EQ(selectedName(s), "Scores");
  s.said();
  s.frameWith([](Input& in) {
    in.setPointer(kPlay);
    in.setPointerButton(true);
  });
  s.frameWith([](Input& in) { in.setPointerButton(false); });
  EXPECT_EQ(s.said(), (Lines{"enter Play", "play 1", "play 2"}));
  // The pointer ran Play's bindings without moving the selection, so the Return below clicks
  // Scores.
  EXPECT_EQ(selectedName(s), "Scores");
  s.frameWith([](Input& in) { in.pressKey("Return"); });
  EXPECT_EQ(s.said(), (Lines{"scores"}));
}

TEST(UiText, ChangedFrameMovesOnlyWhenTheTextChanges) {
  test::UiScene s("menu");
  Text* label = object(s, "Main/Play/Label").get<Text>();
  EXPECT_EQ(label->changedFrame(), 0);  // made with the scene before frame 0
  s.frames(2);
  label->setText("Go");
  // Frames 0 and 1 have run, so a change made now is stamped 2.
  EXPECT_EQ(label->changedFrame(), 2);
  s.frames(3);
  label->setText("Go");
  // Five frames have run by now, but setting the same text keeps the old stamp. The different text
  // below gets 2 + 3 = 5.
  EXPECT_EQ(label->changedFrame(), 2);
  label->setText("Stop");
  EXPECT_EQ(label->changedFrame(), 5);
}

}  // namespace
}  // namespace zt
