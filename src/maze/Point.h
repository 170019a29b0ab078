#pragma once
// A score pop-up that rises, slows, sinks and disappears after 1.5 seconds.
#include "platform/core/Component.h"

class Point : public zt::Component {
  ZT_COMPONENT(Point)
 public:
  float speed = 1.0f;  ///< upward speed in units per second

  void describe(zt::Fields& f) override;
  void onStart() override;
  void frameTick() override;
};
