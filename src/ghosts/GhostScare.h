#pragma once
// Frightening and calming a run manager's ghosts together. Both run managers keep four ghost
// references; any that are unset (a story level has no classic ghosts) are passed over.
#include <array>

#include "ghosts/GhostMover.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

/// A run manager's ghost references, blinky, pinky, inky and clyde.
using GhostRefs = std::array<const zt::Ref<zt::GameObject>*, 4>;

/// Calls `act` with the mover of every ghost that is there, in the order given.
template <typename Act>
void forEachGhost(const GhostRefs& ghosts, Act&& act) {
  for (auto* ghost : ghosts)
    if (*ghost)
      if (GhostMover* mover = (*ghost)->get<GhostMover>()) act(*mover);
}

/// Calls `Frighten` on the mover of every ghost that is there.
void frightenGhosts(const GhostRefs& ghosts);
/// Calls `Calm` on the mover of every ghost that is there.
void calmGhosts(const GhostRefs& ghosts);
