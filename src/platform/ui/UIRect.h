#pragma once
// Layout of UI elements in reference pixels, against the parent's rectangle.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ReferenceResolution.h"

namespace zt {

/// An axis-aligned rectangle in reference pixels, y up, origin at the bottom-left of the screen.
struct Rect {
  /// Bottom-left corner.
  Vec2 min;
  /// Width and height.
  Vec2 size;
  /// The centre point.
  Vec2 center() const { return min + size * 0.5f; }
  /// The top-right corner.
  Vec2 max() const { return min + size; }
  /// Whether the point lies inside (edges included).
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

/// Places its object inside the parent's rectangle: the pivot point of this element sits at the
/// anchor point of the parent plus the anchored position (scaled by the parent's layout unit).
class UIRect : public Component {
  ZT_COMPONENT(UIRect)
 public:
  /// Where in the parent the element hangs: (0,0) bottom-left to (1,1) top-right.
  Vec2 anchor{0.5f, 0.5f};
  /// Which point of the element sits on the anchor: (0,0) its bottom-left, (1,1) its top-right.
  Vec2 pivot{0.5f, 0.5f};
  /// Width and height in reference pixels.
  Vec2 size{100, 100};
  /// Pixels per unit applied to the children's anchored positions, so rows can be placed in steps.
  float layoutUnit = 1;

  /// Offset of the pivot from the anchor point, in the parent's layout units (y up).
  Vec2 anchoredPosition() const { return position_; }
  void setAnchoredPosition(Vec2 position) { position_ = position; }
  /// This element's rectangle on the reference screen.
  Rect screenRect() const;

  void describe(Fields& f) override;

 private:
  Vec2 position_;
};

/// The rectangle of any object for UI purposes: a canvas covers the whole reference screen, an
/// object with a UIRect is laid out in its parent's, and any other object takes its parent's.
Rect uiRectOf(const GameObject& object);
/// The layout unit an object gives its children (its UIRect's, else its parent's, else 1).
float layoutUnitOf(const GameObject& object);

}  // namespace zt
