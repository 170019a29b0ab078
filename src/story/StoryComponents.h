#pragma once
// The story mode's component kinds, registered with an engine's registry.
namespace zt {
class Registry;
}

/// Registers the story components.
void registerStoryComponents(zt::Registry& registry);
