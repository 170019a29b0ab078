#pragma once
// A checkpoint lamp: lit once the player has passed it, and lit for good.
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace zt {
class Light2D;
}

/// Switches its lamp on or off at start by `LightEnabled`, and on for the rest of the scene when
/// the player ("chomper" or "veziv") enters its trigger. Other colliders change nothing.
class CPlamp : public zt::Component {
  ZT_COMPONENT(CPlamp)
 public:
  zt::Ref<zt::Light2D> FlashLightObject;  ///< the lamp
  bool LightEnabled = false;              ///< whether the lamp is lit

  void describe(zt::Fields& f) override;
  void onStart() override;
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;
  /// Traced as an actor with the state "lit" or "unlit".
  bool traceActor(std::string& state) const override;
};
