#pragma once
// A pellet: 10 points when the player touches it; the last one clears the level.
#include <span>
#include <string_view>

#include "platform/core/Component.h"

class Chompdot : public zt::Component {
  ZT_COMPONENT(Chompdot)
 public:
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;
};
