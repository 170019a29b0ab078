#pragma once
// Every game component kind, registered with an engine's registry.
namespace zt {
class Registry;
}

/// Registers the components of every subsystem and their class-wide start values.
void registerGameComponents(zt::Registry& registry);
