#pragma once
// Creates a pellet at its own place every `interval` seconds.
#include "platform/core/Component.h"
#include "platform/core/Template.h"

class ChompdotSpawner : public zt::Component {
  ZT_COMPONENT(ChompdotSpawner)
 public:
  zt::TemplateRef chompdot;
  float interval = 1.0f;
  float startOffset = 0.0f;

 private:
  double startTime = 0;  // game-clock seconds, kept in the clock's precision

 public:
  void describe(zt::Fields& f) override;
  void onStart() override;
  void frameTick() override;
};
