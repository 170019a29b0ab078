#pragma once
namespace zt {
class Registry;
}
/// Registers the ghost components (movement, targeting, target markers).
void registerGhostComponents(zt::Registry& registry);
