#pragma once
// A text element of a canvas.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zt {

/// Draws text in its rectangle, one line per line feed, centred vertically. Tabs advance to the
/// next stop of four spaces.
class Text final : public Component {
  ZT_COMPONENT(Text)
 public:
  /// Horizontal placement of each line in the rectangle.
  enum class Align { Left, Center, Right };

  /// Every text is drawn this many times its `fontSize` (the player's larger text). Where a line
  /// would then overflow its rectangle it shrinks back towards `fontSize`, never below it.
  static inline float scale = 1;

  /// The colour of the glyphs (alpha included).
  Color color;
  /// Glyph size in pixels at the reference resolution.
  int fontSize = 24;
  /// Horizontal placement of the lines.
  Align align = Align::Left;

  /// The text shown.
  const std::string& text() const { return text_; }
  /// Shows another text; setting the text already shown is no change.
  void setText(std::string text);
  /// The engine frame in which the text last changed; a text read from a scene or template
  /// counts as changed in the frame its object was created.
  int64_t changedFrame() const { return changedFrame_; }

  void describe(Fields& f) override;
  void onCreate() override;

 private:
  std::string text_;
  int64_t changedFrame_ = -1;
};

}  // namespace zt
