#pragma once
// An energizer: frightens the ghosts when the player touches it.
#include "platform/core/Component.h"

class GameManager;

class Energizer : public zt::Component {
  ZT_COMPONENT(Energizer)
 private:
  zt::Ref<GameManager> gm;

 public:
  void onStart() override;
  void onTriggerEnter(zt::Collider2D& other) override;
};
