#pragma once
// The end of the story: the player passing it ends the run and goes back to the first scene of the
// build list.
#include <span>
#include <string_view>

#include "platform/core/Component.h"

class Victory : public zt::Component {
  ZT_COMPONENT(Victory)
 public:
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;
};
