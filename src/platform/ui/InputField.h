#pragma once
// A single-line text-entry field of a canvas.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zt {

class Text;

/// Collects typed text while focused (see UiSystem). The text is shown by `textComponent`, and
/// `placeholder` is shown only while the field is empty.
class InputField : public Component {
  ZT_COMPONENT(InputField)
 public:
  /// Shows what has been typed; kept equal to `text()`.
  Ref<Text> textComponent;
  /// Shown (enabled) only while the field is empty.
  Ref<Text> placeholder;
  /// The most characters (UTF-8 code points) the field holds; 0 for no limit.
  int characterLimit = 0;

  /// What has been typed.
  const std::string& text() const { return text_; }
  /// Replaces the text (cut to `characterLimit`) and updates the texts that show it.
  void setText(std::string text);
  /// Appends typed text: control characters and invalid UTF-8 are dropped, and characters beyond
  /// `characterLimit` are ignored.
  void type(std::string_view typed);
  /// Removes the last character (a whole UTF-8 sequence); nothing when empty.
  void backspace();

  void describe(Fields& f) override;
  void onCreate() override;

 private:
  void refresh();
  std::string text_;
};

}  // namespace zt
