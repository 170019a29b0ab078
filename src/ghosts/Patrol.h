#pragma once
// A story pursuer that walks its points in a cycle: 0, 1, 2, 3, 0, 1, ... With one point it stays
// on it.
#include "ghosts/PatrolMover.h"

/// Moves its object round `moveSpots` in a cycle.
class Patrol : public PatrolMover {
  ZT_COMPONENT(Patrol)
 public:
  /// One point is enough: it is its own next point.
  Patrol() : PatrolMover(1) {}

 protected:
  void chooseNextSpot() override;
};
