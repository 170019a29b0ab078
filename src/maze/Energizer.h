#pragma once
// An energizer: frightens the ghosts when the player touches it.
#include <span>
#include <string_view>

#include "platform/core/Component.h"

class GameManager;

class Energizer : public zt::Component {
  ZT_COMPONENT(Energizer)
 private:
  zt::Ref<GameManager> gm;

 public:
  void onStart() override;
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;
};
