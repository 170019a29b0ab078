#pragma once
// A story pursuer's deadly touch: every contact with the player that starts costs a life, whatever
// the run state. It never moves its object; a moving pursuer carries one of the movers beside it.
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameManagerStoryMode;

/// Makes its object deadly to "chomper" and "veziv".
class BabyGormMove : public zt::Component {
  ZT_COMPONENT(BabyGormMove)
  zt::Ref<GameManagerStoryMode> _gm;

 public:
  void onStart() override;
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;
  bool traceActor(std::string& state) const override;
};
