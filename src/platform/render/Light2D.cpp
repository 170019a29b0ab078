/*
 * Exposes the light's settings to Fields, including the private switch as "on" and both switch
 * methods.
 */
#include "platform/render/Light2D.h"

#include "platform/core/Fields.h"

namespace zt {

void Light2D::describe(Fields& f) {
  f.value("radius", radius);
  f.value("color", color);
  f.value("intensity", intensity);
  f.value("on", on_);
  f.method("switchOn", [this] { switchOn(); });
  f.method("switchOff", [this] { switchOff(); });
}

}  // namespace zt
