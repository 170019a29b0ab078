#include "ghosts/GhostScare.h"

#include "ghosts/GhostMover.h"
#include "platform/core/GameObject.h"

namespace {
GhostMover* moverOf(const zt::Ref<zt::GameObject>* ghost) { return *ghost ? (*ghost)->get<GhostMover>() : nullptr; }
}  // namespace

void frightenGhosts(const GhostRefs& ghosts) {
  for (auto* ghost : ghosts)
    if (GhostMover* mover = moverOf(ghost)) mover->Frighten();
}

void calmGhosts(const GhostRefs& ghosts) {
  for (auto* ghost : ghosts)
    if (GhostMover* mover = moverOf(ghost)) mover->Calm();
}
