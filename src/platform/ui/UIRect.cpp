/*
 * Computes rectangles on demand by recursing up the parents until a canvas or the root gives the
 * full screen. Nothing is cached, so a moved parent shows at once.
 */
#include "platform/ui/UIRect.h"

#include "platform/ui/Canvas.h"
#include "platform/core/Fields.h"

namespace zt {

namespace {
const Rect kScreen{{0, 0}, {kReferenceWidth, kReferenceHeight}};
}

Rect UIRect::screenRect() const { return uiRectOf(gameObject()); }

void UIRect::describe(Fields& f) {
  f.value("anchor", anchor);
  f.value("pivot", pivot);
  f.value("position", position_);
  f.value("size", size);
  f.value("layoutUnit", layoutUnit);
}

Rect uiRectOf(const GameObject& object) {
  if (object.get<Canvas>()) return kScreen;
  const GameObject* parent = object.parent();
  Rect outer = parent ? uiRectOf(*parent) : kScreen;
  const UIRect* own = object.get<UIRect>();
  if (!own) return outer;
  float unit = parent ? layoutUnitOf(*parent) : 1.0f;
  Vec2 anchorPoint(outer.min.x + own->anchor.x * outer.size.x, outer.min.y + own->anchor.y * outer.size.y);
  // The unit scales the position, not the size. In a 200x100 parent at the origin with unit 10, a
  // centred 100x20 element at (0, -2) has its pivot at (100, 30) and min at (50, 20).
  Vec2 pivotPoint = anchorPoint + own->anchoredPosition() * unit;
  Vec2 min(pivotPoint.x - own->pivot.x * own->size.x, pivotPoint.y - own->pivot.y * own->size.y);
  return Rect{min, own->size};
}

float layoutUnitOf(const GameObject& object) {
  if (const UIRect* own = object.get<UIRect>()) return own->layoutUnit;
  if (object.get<Canvas>()) return 1.0f;
  return object.parent() ? layoutUnitOf(*object.parent()) : 1.0f;
}

}  // namespace zt
