#pragma once
// A deadly trigger: every entry of the player costs a life.
#include <span>
#include <string_view>

#include "platform/core/Component.h"

class GameManager;

class Tringger : public zt::Component {
  ZT_COMPONENT(Tringger)
 private:
  zt::Ref<GameManager> GM;

 public:
  void onStart() override;
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;
};
