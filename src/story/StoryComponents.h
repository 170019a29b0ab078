#pragma once
// Registers the story mode's components: run manager, player, camera and HUD, hazards,
// checkpoints, exits, level unlocks and the level selector.
namespace zt {
class Registry;
}

void registerStoryComponents(zt::Registry& registry);
