#pragma once
// A sign board that says what its words say, built from the letters of the signs sheet, so a sign
// can name the keys the player has bound: "{MOVE}" stands for the movement keys ("ARROWS", "WASD"
// or the four keys chosen) and "{DASH}" for the dash key; while a gamepad was used last, for the
// pad's own ("STICK", "PAD X").
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zt {
class KeyBindings;
}

class SignText : public zt::Component {
  ZT_COMPONENT(SignText)
 public:
  std::string text;  ///< the words, with "{MOVE}" and "{DASH}" where key names go
  int order = 0;     ///< the board's draw order

  /// Whether the last key to go down came from something other than the keyboard (a gamepad).
  /// Kept across scenes, since the pad stays in the player's hands.
  static inline bool padUsedLast = false;

  /// The words as shown for these bindings, upper case, with the placeholders filled in.
  static std::string wordsFor(const std::string& text, const zt::KeyBindings& bindings, bool padUsedLast);

  /// The words on the board now.
  const std::string& shown() const { return shown_; }

  void describe(zt::Fields& f) override;
  void frameTick() override;

 private:
  void build(const std::string& words);
  std::string shown_;
  zt::Ref<zt::GameObject> board_;
};
