#pragma once
// The view onto the world.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zt {

/// Looks at the world from its object's position; the first active camera is the one drawn. The
/// camera is an ordinary scene object: whatever moves its object (a late frame tick following the
/// player, say) moves the view of the frame drawn at the end of that frame. The view does not turn
/// with the object's rotation.
class Camera final : public Component {
  ZT_COMPONENT(Camera)
 public:
  /// Half the view height in world units: the reference height (704 px) shows 2 × size units.
  float size = 5;
  /// Fills the screen before anything is drawn.
  Color background{0, 0, 0, 1};
  /// How dark the scene's world is, 0 (not at all, the default) to 1 (black but for its lights):
  /// above 0 the world is drawn darkened and every lit `Light2D` shows through. Screens (canvases)
  /// are never darkened. Values outside 0..1 count as the nearest end.
  float darkness = 0;

  /// Reference pixels per world unit.
  float pixelsPerUnit() const;
  /// A world point in reference pixels (y up, origin at the bottom-left of the screen).
  Vec2 worldToScreen(Vec2 world) const;
  /// A point in reference pixels (y up) as a world point.
  Vec2 screenToWorld(Vec2 screen) const;

  void describe(Fields& f) override;
};

}  // namespace zt
