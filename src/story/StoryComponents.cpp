#include "story/StoryComponents.h"

#include "platform/core/Registry.h"
#include "story/CPlamp.h"
#include "story/Move.h"

void registerStoryComponents(zt::Registry& registry) {
  registry.add<Move>();
  registry.add<CPlamp>();
}
