#pragma once
// A story pursuer that walks its points back and forth: 0, 1, 2, 3, 2, 1, 0, 1, ... without
// pausing at either end. It needs two points to turn round between.
#include "ghosts/PatrolMover.h"

/// Moves its object back and forth along `moveSpots`.
class patrolBigGorm : public PatrolMover {
  ZT_COMPONENT(patrolBigGorm)
  bool reverse = false;  // running back towards index 0

 public:
  /// Two points at least: with one the turn at the end would step off the list.
  patrolBigGorm() : PatrolMover(2) {}

  void onStart() override;

 protected:
  void chooseNextSpot() override;
};
