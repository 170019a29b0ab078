/*
 * Swings a part between its starting place and a marker: each frame moves it, then swaps the
 * target once it is near.
 */
#include "story/trapmovement.h"

#include "platform/core/GameObject.h"

namespace {
// How near an end counts as reached.
constexpr float kTurnDistance = 0.1f;
}  // namespace

void trapmovement::describe(zt::Fields& f) { describeParts(f); }

void trapmovement::onStart() {
  // Must be read before the first Move(), or the near end would shift.
  if (child) posA = child->localPosition();
  headForMarker();
}

void trapmovement::frameTick() {
  Move();
  if (child && zt::Vec3::distance(child->localPosition(), nextPos) < kTurnDistance) ChangeDestination();
}

// Exact comparison works because nextPos is a plain copy of one of the two ends.
void trapmovement::ChangeDestination() { nextPos = nextPos == posA ? posB : posA; }

bool trapmovement::traceActor(std::string& /*state*/) const { return true; }
