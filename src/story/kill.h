#pragma once
// A deadly zone: every contact with the player costs a life, whatever the run state.
#include <span>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameManagerStoryMode;

class kill : public zt::Component {
  ZT_COMPONENT(kill)
  zt::Ref<GameManagerStoryMode> _gm;

 public:
  void onStart() override;
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;
};
