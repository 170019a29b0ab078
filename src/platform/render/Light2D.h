#pragma once
// A lamp in the world: a soft disc of light that shows through the scene's darkness.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zt {

/// Lights a disc of `radius` world units around its object in `color`, brightest at the centre
/// and fading to nothing at the rim. It only shows in a scene whose camera has a `darkness` above
/// 0: there the video module darkens the world and lets every lit light through. A light is lit
/// while it is on, enabled, and its object active.
class Light2D final : public Component {
  ZT_COMPONENT(Light2D)
 public:
  /// Radius of the lit disc in world units.
  float radius = 3;
  /// The colour of the light (alpha is not used).
  Color color{1, 1, 1, 1};
  /// Brightness at the centre: 1 undoes the darkness there; above 1 widens the fully lit core.
  float intensity = 1;

  /// Switches the light on or off (a scene sets the first state with the field "on").
  void switchOn() { on_ = true; }
  void switchOff() { on_ = false; }
  /// Whether the light is switched on (whatever its enabled flag).
  bool isOn() const { return on_; }
  /// On, enabled, on an active object: the video module draws it.
  bool lit() const { return on_ && isActiveAndEnabled(); }

  void describe(Fields& f) override;

 private:
  bool on_ = true;
};

}  // namespace zt
