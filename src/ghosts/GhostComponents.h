#pragma once
namespace zt {
class Registry;
}
/// Registers the ghost components (movement, targeting, target markers) and the story pursuers.
void registerGhostComponents(zt::Registry& registry);
