/*
 * Steps to the following index and wraps from the last to 0.
 */
#include "ghosts/Patrol.h"

void Patrol::chooseNextSpot() {
  bool last = static_cast<size_t>(nextSpot) + 1 == moveSpots.size();
  nextSpot = last ? 0 : nextSpot + 1;
}
