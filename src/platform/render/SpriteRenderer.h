#pragma once
// A picture from a sprite sheet drawn at its object's position, or shifted from it.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zt {

/// Draws one frame of a sprite sheet centred on the object (plus `offset`), at the sheet's pixels
/// per unit.
class SpriteRenderer final : public Component {
  ZT_COMPONENT(SpriteRenderer)
 public:
  /// The sprite sheet (file stem under assets/sprites).
  std::string sheet;
  /// Multiplies the frame's colours (alpha included).
  Color color;
  /// Draw order: higher draws later (on top); equal orders keep scene order.
  int order = 0;
  /// Where the picture's centre lies from the object's position, in world units along the world
  /// axes: the object's rotation turns the picture but not this shift. Lets an object that moves
  /// on one grid be seen on another laid out beside it.
  Vec2 offset;

  /// The name of the frame shown (animations and ghosts read it).
  const std::string& frameName() const { return frame_; }
  /// Shows another frame of the sheet.
  void setFrame(std::string_view frame) {
    // Animators set their frame every frame; it seldom changes.
    if (frame_ != frame) frame_.assign(frame);
  }

  void describe(Fields& f) override;

 private:
  std::string frame_;
};

}  // namespace zt
