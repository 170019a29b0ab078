#include "story/StoryComponents.h"

#include "platform/core/Registry.h"
#include "story/AIMovement.h"
#include "story/AStarGrid.h"
#include "story/AStarPathfinding.h"

void registerStoryComponents(zt::Registry& registry) {
  registry.add<AStarGrid>();
  registry.add<AStarPathfinding>();
  registry.add<AIMovement>();
}
