#pragma once
// Frightening and calming a run manager's ghosts together. Both run managers keep four ghost
// references; any that are unset (a story level has no classic ghosts) are passed over.
#include <array>

#include "platform/core/Ref.h"

namespace zt {
class GameObject;
}

/// A run manager's ghost references, blinky, pinky, inky and clyde.
using GhostRefs = std::array<const zt::Ref<zt::GameObject>*, 4>;

/// Calls `Frighten` on the mover of every ghost that is there.
void frightenGhosts(const GhostRefs& ghosts);
/// Calls `Calm` on the mover of every ghost that is there.
void calmGhosts(const GhostRefs& ghosts);
