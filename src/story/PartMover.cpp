/*
 * Shared movement for parts that travel to a marker: headForMarker() sets the target and Move()
 * then approaches it frame by frame.
 */
#include "story/PartMover.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

void PartMover::describeParts(zt::Fields& f) {
  f.ref("child", child);
  f.ref("marker", marker);
  f.value("speed", speed);
}

void PartMover::headForMarker() {
  // Without a marker posB keeps the value it had, and that becomes the target.
  if (marker) posB = marker->localPosition();
  nextPos = posB;
}

void PartMover::Move() {
  if (!child) return;
  child->setLocalPosition(zt::moveTowards(child->localPosition(), nextPos, speed * zt::deltaTime()));
}
