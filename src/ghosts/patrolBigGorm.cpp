/*
 * Turns round at both ends: three points give 0, 1, 2, 1, 0, 1.
 */
#include "ghosts/patrolBigGorm.h"

void patrolBigGorm::onStart() {
  PatrolMover::onStart();
  reverse = false;
}

void patrolBigGorm::chooseNextSpot() {
  bool last = static_cast<size_t>(nextSpot) + 1 == moveSpots.size();
  if (last && !reverse) {
    reverse = true;
    nextSpot -= 1;
  } else if (nextSpot != 0) {
    nextSpot += reverse ? -1 : 1;
  } else {
    // Index 0 is both the start and the returning end, so the way from here is forward.
    reverse = false;
    nextSpot = 1;
  }
}
