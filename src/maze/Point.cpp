#include "maze/Point.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

namespace {
// How long a pop-up stays, in game seconds.
constexpr float kLifetime = 1.5f;
// Taken off the speed every frame (not per second), so the rise depends on the frame rate.
constexpr float kSlowdownPerFrame = 0.01f;
}  // namespace

void Point::describe(zt::Fields& f) { f.value("speed", speed); }

void Point::onStart() { zt::destroy(gameObject(), kLifetime); }

void Point::frameTick() {
  // Pop-ups are never rotated, so their own up axis is the world's.
  zt::GameObject& o = gameObject();
  o.setPosition(o.position() + zt::Vec3(0, speed * zt::deltaTime()));
  speed -= kSlowdownPerFrame;
}
