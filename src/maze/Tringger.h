#pragma once
// A deadly trigger: every entry of the player costs a life.
#include "platform/core/Component.h"

class GameManager;

class Tringger : public zt::Component {
  ZT_COMPONENT(Tringger)
 private:
  zt::Ref<GameManager> GM;

 public:
  void onStart() override;
  void onTriggerEnter(zt::Collider2D& other) override;
};
