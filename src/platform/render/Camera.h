#pragma once
// The view onto the world.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zt {

/// Looks at the world from its object's position; the first active camera is the one drawn.
class Camera : public Component {
  ZT_COMPONENT(Camera)
 public:
  /// Half the view height in world units: the reference height (704 px) shows 2 × size units.
  float size = 5;
  /// Fills the screen before anything is drawn.
  Color background{0, 0, 0, 1};

  /// Reference pixels per world unit.
  float pixelsPerUnit() const;
  /// A world point in reference pixels (y up, origin at the bottom-left of the screen).
  Vec2 worldToScreen(Vec2 world) const;
  /// A point in reference pixels (y up) as a world point.
  Vec2 screenToWorld(Vec2 screen) const;

  void describe(Fields& f) override;
};

}  // namespace zt
