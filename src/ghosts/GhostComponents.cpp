#include "ghosts/GhostComponents.h"

#include "ghosts/AI.h"
#include "ghosts/GhostMove.h"
#include "ghosts/TargetGizmo.h"
#include "platform/core/Registry.h"

void registerGhostComponents(zt::Registry& registry) {
  registry.add<GhostMove>();
  registry.add<AI>();
  registry.add<TargetGizmo>();
}
