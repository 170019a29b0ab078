#pragma once
// A picture or plain coloured rectangle of a canvas.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zt {

/// Fills its rectangle with a sprite frame (stretched, crisp) or, without one, with its colour.
class Image : public Component {
  ZT_COMPONENT(Image)
 public:
  /// The sprite sheet of the picture; empty for a plain rectangle.
  std::string sheet;
  /// The frame of the sheet.
  std::string frame;
  /// The tint of the picture, or the rectangle's colour.
  Color color;

  void describe(Fields& f) override;
};

}  // namespace zt
