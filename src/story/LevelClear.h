#pragma once
// Sits on a level's exit beside `nextLevel` or `Victory`: the player reaching it clears the level,
// so the level's clock keeps its records (LevelClock).
#include <span>
#include <string_view>

#include "platform/core/Component.h"

class LevelClear : public zt::Component {
  ZT_COMPONENT(LevelClear)
 public:
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;
};
