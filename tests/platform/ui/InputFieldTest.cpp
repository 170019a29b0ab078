// Text entry through the real engine: focus, typing, Backspace on UTF-8, the default button.
#include <gtest/gtest.h>

#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/UiFixture.h"

namespace zt {
namespace {

InputField& nameField(test::UiScene& s) {
  return *UiSystem::objectAtPath(s.engine->world(), "Score/Name")->get<InputField>();
}

TEST(UiTextEntry, TypingAndBackspaceWorkOnWholeCharacters) {
  struct Case {
    const char* typed;
    int backspaces;
    const char* expected;
  };
  const Case cases[] = {
      {"abc", 0, "abc"},
      {"Zo\xC3\xAB", 1, "Zo"},                          // a two-byte letter goes with one Backspace
      {"\xE6\x97\xA5\xE6\x9C\xAC", 1, "\xE6\x97\xA5"},  // three-byte characters
      {"\xF0\x9F\x98\x80x", 2, ""},                     // a four-byte character
      {"a\nb\tc", 0, "abc"},                            // a single-line field drops controls
      {"\xFF\xC3ok", 0, "ok"},                          // broken UTF-8 is dropped, not stored
      {"ABCDEFGHIJKL", 0, "ABCDEFGHIJ"},                // characterLimit 10
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 0,
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},  // the limit counts
                                                                                             // characters
      {"", 3, ""},
  };
  for (auto& c : cases) {
    test::UiScene s("entry");
    s.frameWith([&](Input& in) {
      in.typeText(c.typed);
      for (int i = 0; i < c.backspaces; ++i) in.pressKey("Backspace");
    });
    InputField& field = nameField(s);
    EXPECT_EQ(field.text(), c.expected) << c.typed;
    // The game reads the name as the second text under the field: the "Text" child.
    std::vector<Text*> texts = field.gameObject().getInChildren<Text>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1]->text(), c.expected);
    EXPECT_EQ(texts[0]->enabled(), std::string(c.expected).empty()) << "placeholder shown only when empty";
  }
}

TEST(UiTextEntry, ReturnInTheFieldClicksTheDefaultButtonWithWhatWasTyped) {
  test::UiScene s("entry");
  s.said();
  // The field is focused when its canvas comes up; text typed in the Return frame counts.
  s.frameWith([](Input& in) {
    in.typeText("Ann");
    in.pressKey("Return");
  });
  EXPECT_EQ(s.said(), (std::vector<std::string>{"field=Ann"}));

  // Clicking another button moves the selection, not the focus: Return still submits.
  s.frameWith([](Input& in) { in.click("Score/Other"); });
  s.said();
  s.frameWith([](Input& in) { in.pressKey("Return"); });
  EXPECT_EQ(s.said(), (std::vector<std::string>{"field=Ann"}));

  // Once the field is gone nothing is typed into it, and Return clicks the selected button.
  UiSystem::objectAtPath(s.engine->world(), "Score/Name")->setActive(false);
  s.frameWith([](Input& in) {
    in.typeText("x");
    in.pressKey("Return");
  });
  EXPECT_EQ(s.said(), (std::vector<std::string>{"other"}));
  EXPECT_EQ(nameField(s).text(), "Ann");
}

}  // namespace
}  // namespace zt
