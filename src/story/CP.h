#pragma once
// A checkpoint: the player passing it makes its marker the respawn point. The last one touched wins.
#include <span>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameManagerStoryMode;

class CP : public zt::Component {
  ZT_COMPONENT(CP)
  zt::Ref<zt::GameObject> respawnPoint;  // its position becomes the respawn point

 public:
  zt::Ref<GameManagerStoryMode> GM;  ///< the run manager, found at start

  /// The respawn marker (unset when the scene names none).
  zt::GameObject* marker() const { return respawnPoint.get(); }

  void describe(zt::Fields& f) override;
  void onStart() override;
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;
};
