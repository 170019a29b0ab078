#pragma once
// A level's exit: the player passing it loads the next scene of the build list, with the respawn
// point back at the start point every level shares.
#include <span>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameManagerStoryMode;

class nextLevel : public zt::Component {
  ZT_COMPONENT(nextLevel)
 public:
  int32_t nextSceneToLoad = 0;  ///< build position of the scene after the active one

 private:
  zt::Ref<GameManagerStoryMode> _gm;

 public:
  void onStart() override;
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;
};
