#pragma once
// What the platform adds to every engine: its own component kinds and its frame systems.
namespace zt {

class Registry;
class Engine;

/// Registers the engine's own components (colliders, bodies, sprites, UI, ...).
void registerPlatformComponents(Registry& registry);
/// Adds the engine's frame systems (UI input, audio, web client) to a new engine.
void addPlatformSystems(Engine& engine);

}  // namespace zt
