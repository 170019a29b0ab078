#include "story/AIMovement.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "story/AStarPathfinding.h"

void AIMovement::describe(zt::Fields& f) {
  f.value("speed", speed);
  f.value("spawn", spawn);
  f.value("aggroRange", aggroRange);
}

AStarPathfinding* AIMovement::pathfindingFor(zt::GameObject& object) {
  for (zt::GameObject* o = &object; o; o = o->parent())
    if (auto* search = o->get<AStarPathfinding>()) return search;
  return nullptr;
}

void AIMovement::onStart() {
  target = zt::find("chomper");
  if (!target) target = zt::find("veziv");
  pathfinding = pathfindingFor(gameObject());
  // Without either the pursuer cannot hunt; it stands on its spawn point, and the scene's fault is named.
  if (!target) zt::log("AIMovement on '" + gameObject().path() + "': no player object named \"chomper\" or \"veziv\"");
  if (!pathfinding)
    zt::log("AIMovement on '" + gameObject().path() + "': no AStarPathfinding on its object or an ancestor");
  gameObject().setPosition(spawn);
}

void AIMovement::frameTick() {
  if (!target || !pathfinding) return;
  targetLoc = target->position();
  // The territory is measured from the spawn point, not from where the pursuer stands.
  const float d = zt::Vec3::distance(spawn, targetLoc);
  const zt::Vec3 goal = d <= aggroRange ? targetLoc : spawn;
  const zt::Vec3 at = gameObject().position();
  path = pathfinding->FindPath(at, goal);
  if (path.empty()) return;
  gameObject().setPosition(
      zt::moveTowards(at, pathfinding->WorldPointFromNode(*path.front()), speed * zt::deltaTime()));
}

bool AIMovement::traceActor(std::string& /*state*/) const { return true; }
