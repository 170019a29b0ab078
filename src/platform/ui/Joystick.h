#pragma once
// An on-screen stick of a canvas, driven by dragging the pointer or a finger from inside its rectangle.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zt {

/// Reports a direction from -1 to 1 on each axis. A value set in `Input::stick` under the
/// object's name (input scripts, recordings, drags) wins; otherwise the drag of the pointer or of
/// the one finger holding this stick sets it (UiSystem). Several sticks on one screen work at
/// once, each held by its own finger; give them different object names.
///
/// Its look is drawn by the engine where touch is the way of playing (UiSystem::sticksShown): a
/// ring `2 × radius` across around the centre of its rectangle and a knob that follows the drag,
/// both frames of `sheet` at the same art scale, tinted by `color`. An empty `sheet` draws plain
/// translucent discs instead.
class Joystick : public Component {
  ZT_COMPONENT(Joystick)
 public:
  /// Keeps only the larger axis (ties keep the horizontal one), for four-way movement.
  bool snapToAxes = false;
  /// The drag distance in reference pixels that gives a full value.
  float radius = 64;
  /// The sprite sheet of the look, and its frames for the ring and the knob.
  std::string sheet = "ui";
  std::string base = "joystick_base";
  std::string knob = "joystick_knob";
  /// The tint of both.
  Color color{1, 1, 1, 1};

  /// The horizontal value, -1 (left) to 1 (right).
  float horizontal() const { return value().x; }
  /// The vertical value, -1 (down) to 1 (up).
  float vertical() const { return value().y; }
  /// Both values.
  Vec2 value() const;
  /// The value before the snap to the axes: where the knob is drawn, under the finger.
  Vec2 dragValue() const;

  /// Engine use: the value from the pointer drag (offset over radius, within the unit circle).
  void setPointerValue(Vec2 v) { pointerValue_ = v; }
  Vec2 pointerValue() const { return pointerValue_; }

  void describe(Fields& f) override;

 private:
  Vec2 pointerValue_;
};

/// The stick value for a drag `offset` (reference pixels, y up) at `radius`: offset over radius,
/// clamped to the unit circle.
Vec2 joystickValue(Vec2 offset, float radius);

}  // namespace zt
