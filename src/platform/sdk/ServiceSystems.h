#pragma once
// The frame systems of the service stand-ins (web client, analytics, cloud app, games service,
// adverts) are added together, from a component's on-create hook, because the engine runs its
// systems from a list that must not grow while it is being run: an answer delivered by one of
// them may well call into another.
namespace zt {

class Engine;

/// Adds every service system the engine does not have yet, in a fixed order.
void addServiceSystems(Engine& engine);
/// The same for the current engine; components call it in their on-create hooks.
void addServiceSystems();

}  // namespace zt
