/*
 * Passes one change of state on to whichever of the manager's ghosts are present.
 */
#include "ghosts/GhostScare.h"

void frightenGhosts(const GhostRefs& ghosts) {
  forEachGhost(ghosts, [](GhostMover& mover) { mover.Frighten(); });
}

void calmGhosts(const GhostRefs& ghosts) {
  forEachGhost(ghosts, [](GhostMover& mover) { mover.Calm(); });
}
