/*
 * Works out a stick's reading: a value set in the input under the object's name comes before the
 * stored pointer drag, and the snap to one axis applies to whichever was chosen.
 */
#include "platform/ui/Joystick.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

namespace zt {

Vec2 Joystick::dragValue() const {
  if (auto* engine = Engine::currentOrNull())
    if (auto set = engine->input().stick(gameObject().name())) return *set;
  return pointerValue_;
}

Vec2 Joystick::value() const {
  Vec2 v = dragValue();
  if (snapToAxes) {
    if (std::fabs(v.x) >= std::fabs(v.y))
      v.y = 0;
    else
      v.x = 0;
  }
  return v;
}

void Joystick::describe(Fields& f) {
  f.value("snapToAxes", snapToAxes);
  f.value("radius", radius);
  f.value("sheet", sheet);
  f.value("base", base);
  f.value("knob", knob);
  f.value("color", color);
}

Vec2 joystickValue(Vec2 offset, float radius) {
  if (radius <= 0) return {};
  Vec2 v = offset / radius;
  float length = v.length();
  // Dividing both axes by the length keeps the direction: (96, 128) at radius 64 is (1.5, 2),
  // length 2.5, and becomes (0.6, 0.8).
  return length > 1 ? v / length : v;
}

}  // namespace zt
