// The screens over a running game as shipped, in both modes, under the keyboard (a gamepad's A is
// Return to the UI, its Start is Escape): Return during play does not pause, Escape does, the
// pause screen's buttons take the selection, and the pause button still answers the pointer.
#include <string>

#include <gtest/gtest.h>

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UiSystem.h"
#include "screens/InGameScreens.h"
#include "support/TestEngine.h"

namespace {

struct Keys {
  zt::test::TestEngine& t;

  InGameScreens& screens() { return *zt::test::objectNamed("UI Manager").get<InGameScreens>(); }
  bool paused() { return screens().PauseCanvas->enabled(); }
  zt::Button* selected() { return t.engine->system<zt::UiSystem>()->selected(); }
  void press(const char* key) {
    t.engine->input().pressKey(key);
    t.frames(1);
  }
  /// A press and release of the pointer at the middle of an object's rectangle.
  void tap(const std::string& path) {
    zt::Vec2 centre = zt::uiRectOf(*zt::find(path)).center();
    t.engine->input().setPointer(zt::Vec2{centre.x, zt::kReferenceHeight - centre.y});
    t.engine->input().setPointerButton(true);
    t.frames(1);
    t.engine->input().setPointerButton(false);
    t.frames(1);
    t.engine->input().setPointer(std::nullopt);
  }
};

TEST(InGameScreensKeys, ReturnDuringPlayDoesNotPauseWhileEscapeAndThePauseButtonDo) {
  for (const char* scene : {"game", "level1"}) {
    SCOPED_TRACE(scene);
    zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
    t.start(scene);
    Keys keys{t};
    t.framesUntil([&] { return keys.screens().inPlay(); });
    ASSERT_TRUE(keys.screens().inPlay());

    for (int i = 0; i < 3; ++i) keys.press("Return");
    EXPECT_FALSE(keys.paused());
    EXPECT_EQ(zt::timeScale(), 1.0f);
    EXPECT_EQ(keys.selected(), nullptr);
    EXPECT_FALSE(t.logs.has("PauseCanvas enabled: True"));

    keys.press("Escape");
    ASSERT_TRUE(keys.paused());
    EXPECT_EQ(zt::timeScale(), 0.0f);
    // The pause screen's first button holds the selection from the frame after it opened.
    t.frames(1);
    ASSERT_NE(keys.selected(), nullptr);
    EXPECT_EQ(keys.selected()->gameObject().name(), "Resume");
    keys.press("Return");
    EXPECT_FALSE(keys.paused());
    EXPECT_EQ(zt::timeScale(), 1.0f);

    // Back in play the selection is gone again, and the pointer still pauses.
    keys.press("Return");
    EXPECT_FALSE(keys.paused());
    keys.tap("UI Manager/MenuButton");
    EXPECT_TRUE(keys.paused());
    EXPECT_EQ(zt::timeScale(), 0.0f);
    keys.press("Escape");
    EXPECT_FALSE(keys.paused());
    keys.press("Return");
    EXPECT_FALSE(keys.paused());
  }
}

}  // namespace
