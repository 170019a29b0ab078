#pragma once
// A debugging marker placed on one ghost's current chase target tile.
#include "platform/core/Component.h"

class TargetGizmo : public zt::Component {
  ZT_COMPONENT(TargetGizmo)
 public:
  zt::Ref<zt::GameObject> ghost;  ///< the ghost whose target is shown

  void describe(zt::Fields& f) override;
  void frameTick() override;
};
