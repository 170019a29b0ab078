/*
 * Converts points between world units and reference pixels, both ways through one scale, with the
 * camera's position at the middle of the screen.
 */
#include "platform/render/Camera.h"

#include "platform/core/Fields.h"
#include "platform/core/ReferenceResolution.h"

namespace zt {

// Size 5 gives 704 / 10 = 70.4; a size of 0 or less counts as 0.001, keeping the divisor above 0.
float Camera::pixelsPerUnit() const { return kReferenceHeight / (2.0f * (size > 0 ? size : 1e-3f)); }

Vec2 Camera::worldToScreen(Vec2 world) const {
  Vec2 eye = gameObject().position().xy();
  return Vec2(kReferenceWidth / 2, kReferenceHeight / 2) + (world - eye) * pixelsPerUnit();
}

Vec2 Camera::screenToWorld(Vec2 screen) const {
  Vec2 eye = gameObject().position().xy();
  return eye + (screen - Vec2(kReferenceWidth / 2, kReferenceHeight / 2)) / pixelsPerUnit();
}

void Camera::describe(Fields& f) {
  f.value("size", size);
  f.value("background", background);
  f.value("darkness", darkness);
}

}  // namespace zt
