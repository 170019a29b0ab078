#pragma once
// A lamp's look that follows its light: one sprite frame while the light is lit, another while it
// is dark, so a lamp reads as lit even in a scene with no darkness to show the light itself.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zt {

class Light2D;

/// Sets its object's SpriteRenderer to `litFrame` or `darkFrame` every frame, by `light`.
class LightSprite : public Component {
  ZT_COMPONENT(LightSprite)
 public:
  /// The light whose state is shown.
  Ref<Light2D> light;
  /// The frame shown while the light is lit, and while it is not.
  std::string litFrame;
  std::string darkFrame;

  void describe(Fields& f) override;
  void frameTick() override;
};

}  // namespace zt
