/*
 * Hands the ghost and pursuer component types to the registry; the movers enter as GhostMove and
 * BigGormMove, not as their shared base GhostMover.
 */
#include "ghosts/GhostComponents.h"

#include "ghosts/AI.h"
#include "ghosts/BabyGormMove.h"
#include "ghosts/BigGormMove.h"
#include "ghosts/FrightLook.h"
#include "ghosts/GhostMove.h"
#include "ghosts/Patrol.h"
#include "ghosts/TargetGizmo.h"
#include "ghosts/patrolBigGorm.h"
#include "platform/core/Registry.h"

void registerGhostComponents(zt::Registry& registry) {
  registry.add<GhostMove>();
  registry.add<AI>();
  registry.add<TargetGizmo>();
  registry.add<BigGormMove>();
  registry.add<patrolBigGorm>();
  registry.add<Patrol>();
  registry.add<BabyGormMove>();
  registry.add<FrightLook>();
}
