// Signs name the keys the player has bound, and the pad's own while a pad was played last.
#include <gtest/gtest.h>

#include <string>

#include "GameComponents.h"
#include "app/InputScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/KeyBindings.h"
#include "platform/render/SpriteRenderer.h"
#include "story/SignText.h"
#include "support/Lookups.h"
#include "support/TestEngine.h"

namespace {

using Action = zt::KeyBindings::Action;

zt::KeyBindings bound(const char* up, const char* left, const char* down, const char* right, const char* dash) {
  zt::KeyBindings b;
  for (int slot = 0; slot < zt::KeyBindings::kSlots; ++slot)
    for (Action a : {Action::Up, Action::Left, Action::Down, Action::Right, Action::Dash}) b.clear(a, slot);
  b.bind(Action::Up, 0, up);
  b.bind(Action::Left, 0, left);
  b.bind(Action::Down, 0, down);
  b.bind(Action::Right, 0, right);
  b.bind(Action::Dash, 0, dash);
  return b;
}

TEST(SignText, NamesTheBoundKeysOrThePads) {
  struct Case {
    const char* what;
    zt::KeyBindings keys;
    zt::InputDevice device;
    bool sticks;
    std::string move, dash;
  };
  const Case cases[] = {
      {"the defaults", zt::KeyBindings(), zt::InputDevice::Keyboard, false, "ARROWS: MOVE", "Z: DASH THROUGH"},
      {"WASD first", bound("W", "A", "S", "D", "Space"), zt::InputDevice::Keyboard, false, "WASD: MOVE",
       "SPACE: DASH THROUGH"},
      {"keys of one's own", bound("I", "J", "K", "L", "Left Shift"), zt::InputDevice::Keyboard, false, "I J K L: MOVE",
       "LEFT SHIFT: DASH THROUGH"},
      {"a pad", zt::KeyBindings(), zt::InputDevice::Gamepad, false, "STICK: MOVE", "PAD X: DASH THROUGH"},
      {"the screen's sticks", bound("W", "A", "S", "D", "Space"), zt::InputDevice::Keyboard, true,
       "LEFT STICK: MOVE", "RIGHT STICK: DASH THROUGH"},
      {"a pad beside the screen's sticks", zt::KeyBindings(), zt::InputDevice::Gamepad, true, "STICK: MOVE",
       "PAD X: DASH THROUGH"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SignText::wordsFor("{MOVE}: move", c.keys, c.device, c.sticks), c.move) << c.what;
    EXPECT_EQ(SignText::wordsFor("{DASH}: dash through", c.keys, c.device, c.sticks), c.dash) << c.what;
  }
}

// A sign is a board of letters; it is built anew when the words change. A script's key and axis
// lines are the keyboard's, so a scripted dash keeps the keyboard's names; a pad's button or stick
// (the window's, tests/platform/video/VirtualPadTest.cpp) gives the pad's, until a key goes down.
TEST(SignText, TheBoardFollowsTheKeysAndTheDevicePlayedLast) {
  zt::test::TestEngine t(ZANTOR_ASSET_DIR, registerGameComponents);
  t.start("level1");
  t.frames(1);
  auto frames = [](const char* sign) {
    std::string out;
    zt::GameObject& o = zt::test::object(sign);
    for (zt::GameObject* board : o.children())
      if (!board->destroyed())
        for (zt::GameObject* piece : board->children()) out += piece->get<zt::SpriteRenderer>()->frameName() + " ";
    return out;
  };
  auto shown = [](const char* sign) { return zt::test::component<SignText>(sign).shown(); };
  EXPECT_EQ(frames("Sign Dash"),
            "sign_left glyph_Z glyph_colon glyph_space glyph_D glyph_A glyph_S glyph_H sign_right ");
  std::string error;
  auto script = parseInputScript("0 axis Horizontal 1\n1 key Z\n2 axis Horizontal 0\n3 key Z\n", "s.txt", error);
  ASSERT_TRUE(script) << error;
  InputScriptPlayer player(*script);
  for (int64_t frame = 0; frame < 5; ++frame) {
    player.apply(frame, t.engine->input());
    t.frames(1);
    EXPECT_EQ(shown("Sign Dash"), "Z: DASH") << frame;
    EXPECT_EQ(shown("Sign Move"), "ARROWS: MOVE") << frame;
  }

  t.engine->input().pressKey("Z");
  t.engine->input().deviceUsed(zt::InputDevice::Gamepad);
  t.frames(1);
  EXPECT_EQ(shown("Sign Dash"), "PAD X: DASH");
  EXPECT_EQ(shown("Sign Move"), "STICK: MOVE");
  t.frames(3);
  EXPECT_EQ(shown("Sign Dash"), "PAD X: DASH") << "the pad stays the device played last";
  // Back to the keyboard, with keys of the player's own.
  t.engine->input().setBindings(bound("I", "J", "K", "L", "Left Shift"));
  player = InputScriptPlayer(*parseInputScript("0 key Z\n", "s.txt", error));
  player.apply(0, t.engine->input());
  t.frames(1);
  EXPECT_EQ(shown("Sign Dash"), "LEFT SHIFT: DASH");
  EXPECT_EQ(shown("Sign Move"), "I J K L: MOVE");
}

}  // namespace
