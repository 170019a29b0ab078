#pragma once
// A trigger that unlocks a story level in the stored "LevelsUnlocked" when the player passes it.
// The stored value never goes down; with no value stored yet it stores 1, so the level opens on the
// next pass.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/Component.h"

class UnlockTrigger : public zt::Component {
 public:
  /// The level (2 to 6) the trigger unlocks.
  int32_t level() const { return level_; }
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;

 protected:
  explicit UnlockTrigger(int32_t level) : level_(level) {}

 private:
  int32_t level_;
};
