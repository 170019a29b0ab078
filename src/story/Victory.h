#pragma once
// The end of the story: the player passing it ends the run and goes back to the first scene of the
// build list.
#include "platform/core/Component.h"

class Victory : public zt::Component {
  ZT_COMPONENT(Victory)
 public:
  void onTriggerEnter(zt::Collider2D& other) override;
};
