// Signs name the keys the player has bound, and the pad's own while a pad was played last.
#include <gtest/gtest.h>

#include <string>

#include "GameComponents.h"
#include "platform/core/Engine.h"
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
    bool pad;
    std::string move, dash;
  };
  const Case cases[] = {
      {"the defaults", zt::KeyBindings(), false, "ARROWS: MOVE", "Z: DASH THROUGH"},
      {"WASD first", bound("W", "A", "S", "D", "Space"), false, "WASD: MOVE", "SPACE: DASH THROUGH"},
      {"keys of one's own", bound("I", "J", "K", "L", "Left Shift"), false, "I J K L: MOVE",
       "LEFT SHIFT: DASH THROUGH"},
      {"a pad", zt::KeyBindings(), true, "STICK: MOVE", "PAD X: DASH THROUGH"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SignText::wordsFor("{MOVE}: move", c.keys, c.pad), c.move) << c.what;
    EXPECT_EQ(SignText::wordsFor("{DASH}: dash through", c.keys, c.pad), c.dash) << c.what;
  }
}

// A sign is a board of letters; it is built anew when the words change.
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
  EXPECT_EQ(frames("Sign Dash"),
            "sign_left glyph_Z glyph_colon glyph_space glyph_D glyph_A glyph_S glyph_H sign_right ");
  // A pad's X goes down as the dash key, with no keyboard key beside it.
  t.engine->input().pressKey("Z");
  t.frames(1);
  EXPECT_EQ(zt::test::component<SignText>("Sign Dash").shown(), "PAD X: DASH");
  t.engine->input().pressDeviceKey("Left Shift");
  t.engine->input().setBindings(bound("I", "J", "K", "L", "Left Shift"));
  t.frames(1);
  EXPECT_EQ(zt::test::component<SignText>("Sign Dash").shown(), "LEFT SHIFT: DASH");
  EXPECT_EQ(zt::test::component<SignText>("Sign Move").shown(), "I J K L: MOVE");
}

}  // namespace
