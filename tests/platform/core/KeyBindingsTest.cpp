// The player's keys: what a key press goes down as, the axes from the keys held, and a key that
// is bound somewhere new leaving its old place.
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/core/KeyBindings.h"

namespace zt {
namespace {

using Action = KeyBindings::Action;

TEST(KeyBindings, PressesGoDownAsTheGameKeysTheyAreBoundTo) {
  KeyBindings keys;
  ASSERT_TRUE(keys.bind(Action::Dash, 0, "X"));
  ASSERT_TRUE(keys.bind(Action::Pause, 1, "P"));
  struct Case {
    const char* scancode;
    const char* keyName;
    std::optional<std::string> gameKey;
  } cases[] = {
      {"X", "X", std::string(kDashKey)},  // the bound dash key dashes
      {"Z", "Z", std::nullopt},           // and the old one no longer does
      {"P", "P", std::string(kBackKey)},  // the bound pause key pauses
      {"Escape", "Escape", std::string(kBackKey)},
      {"Return", "Return", std::string("Return")},  // menu keys keep their names
      {"W", "W", std::string("W")},
      // On a layout where the W position types Z, that key still moves and never dashes.
      {"W", "Z", std::nullopt},
  };
  for (auto& c : cases) EXPECT_EQ(keys.gameKey(c.scancode, c.keyName), c.gameKey) << c.scancode << " " << c.keyName;
}

TEST(KeyBindings, AxesComeFromTheHeldKeysOfEitherSlot) {
  KeyBindings keys;
  EXPECT_EQ(keys.axes({"Left"}), Vec2(-1, 0));
  EXPECT_EQ(keys.axes({"W"}), Vec2(0, 1));
  EXPECT_EQ(keys.axes({"A", "Right"}), Vec2(0, 0));
  ASSERT_TRUE(keys.bind(Action::Left, 0, "J"));
  EXPECT_EQ(keys.axes({"J"}), Vec2(-1, 0));
  EXPECT_EQ(keys.axes({"Left"}), Vec2(0, 0));
  EXPECT_EQ(keys.axes({"A"}), Vec2(-1, 0)) << "the second slot is still A";
}

TEST(KeyBindings, AKeyPlaysOneActionAndEscapeAndF11AreNeverBound) {
  KeyBindings keys;
  ASSERT_TRUE(keys.bind(Action::Dash, 1, "W"));
  EXPECT_EQ(keys.key(Action::Up, 1), "") << "W left moving up";
  EXPECT_EQ(keys.axes({"W"}), Vec2(0, 0));
  EXPECT_EQ(keys.gameKey("W", "W"), std::string(kDashKey));

  KeyBindings before = keys;
  EXPECT_FALSE(keys.bind(Action::Dash, 0, "Escape"));
  EXPECT_FALSE(keys.bind(Action::Up, 0, "F11"));
  EXPECT_FALSE(keys.bind(Action::Pause, 0, "P")) << "pause's first key is Escape for good";
  EXPECT_FALSE(keys.bind(Action::Up, 2, "I"));
  EXPECT_FALSE(keys.bind(Action::Up, 0, ""));
  keys.clear(Action::Pause, 0);
  EXPECT_TRUE(keys == before);
  EXPECT_EQ(KeyBindings::storedKey(Action::Dash, 0), "KeyDash");
  EXPECT_EQ(KeyBindings::storedKey(Action::Pause, 1), "KeyPause2");
}

}  // namespace
}  // namespace zt
