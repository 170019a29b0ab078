#pragma once
// A sign board that says what its words say, built from the letters of the signs sheet, so a sign
// can name the keys the player has bound: "{MOVE}" stands for the movement keys ("ARROWS", "WASD"
// or the four keys chosen) and "{DASH}" for the dash key; while a gamepad was used last (the
// engine's input says which device was), for the pad's own ("STICK", "PAD X"); while the screen's
// own sticks are shown (a touch screen), for those ("LEFT STICK", "RIGHT STICK").
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zt {
class KeyBindings;
enum class InputDevice;
}  // namespace zt

class SignText : public zt::Component {
  ZT_COMPONENT(SignText)
 public:
  std::string text;  ///< the words, with "{MOVE}" and "{DASH}" where key names go
  int order = 0;     ///< the board's draw order

  /// The words as shown for these bindings, the device played last and whether the on-screen
  /// sticks are shown, upper case, with the placeholders filled in.
  static std::string wordsFor(const std::string& text, const zt::KeyBindings& bindings, zt::InputDevice device,
                              bool sticksShown);

  /// The words on the board now.
  const std::string& shown() const { return shown_; }

  void describe(zt::Fields& f) override;
  void frameTick() override;

 private:
  void build(const std::string& words);
  std::string shown_;
  zt::Ref<zt::GameObject> board_;
};
