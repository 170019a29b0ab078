/*
 * Each frame this moves the marker to the target tile held by its ghost's AI, and draws a one-unit
 * box there in the ghost's colour when debug drawing is on.
 */
#include "ghosts/TargetGizmo.h"

#include <string>

#include "ghosts/AI.h"
#include "platform/render/DebugDraw.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

namespace {

// Each marker takes its ghost's colour, so four boxes on screen can be told apart.
zt::Color markerColor(const std::string& ghostName) {
  if (ghostName == "blinky") return {1, 0, 0, 1};
  if (ghostName == "pinky") return {1, 0.72f, 1, 1};
  if (ghostName == "inky") return {0, 1, 1, 1};
  if (ghostName == "clyde") return {1, 0.72f, 0.32f, 1};
  return {1, 1, 1, 1};
}

}  // namespace

void TargetGizmo::describe(zt::Fields& f) { f.ref("ghost", ghost); }

void TargetGizmo::frameTick() {
  if (!ghost) return;
  AI* ai = ghost->get<AI>();
  // Until the grid is ready and a target exists, the marker keeps its last position.
  if (!ai || !ai->gridReady() || !ai->targetTile) return;
  zt::Vec2 at(static_cast<float>(ai->targetTile->x), static_cast<float>(ai->targetTile->y));
  gameObject().setPosition(zt::Vec3(at));
  // The option governs the box alone; the object has already moved.
  if (zt::Engine::current().options().debugDraw) zt::debugDrawBox(at, {1, 1}, markerColor(ghost->name()));
}
