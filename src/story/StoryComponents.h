#pragma once
namespace zt {
class Registry;
}
/// Registers the story mode's components (level hazards, checkpoints, ...).
void registerStoryComponents(zt::Registry& registry);
