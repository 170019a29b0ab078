/*
 * Fills the registry by passing it to each subsystem's own register function in turn: maze,
 * ghosts, screens, services and story.
 */
#include "GameComponents.h"

#include "ghosts/GhostComponents.h"
#include "maze/MazeComponents.h"
#include "screens/ScreenComponents.h"
#include "services/ServiceComponents.h"
#include "story/StoryComponents.h"

void registerGameComponents(zt::Registry& registry) {
  registerMazeComponents(registry);
  registerGhostComponents(registry);
  registerScreenComponents(registry);
  registerServiceComponents(registry);
  registerStoryComponents(registry);
}
