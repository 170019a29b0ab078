#pragma once
// A trap part that swings back and forth between its start and a far-end marker for as long as it
// is enabled, turning 0.1 units before each end.
#include "story/PartMover.h"

class trapmovement : public PartMover {
  ZT_COMPONENT(trapmovement)
  zt::Vec3 posA;  // the child's local position at start

 public:
  /// Heads for the other end.
  void ChangeDestination();

  void describe(zt::Fields& f) override;
  void onStart() override;
  void frameTick() override;
  bool traceActor(std::string& state) const override;
};
