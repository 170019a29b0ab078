#pragma once
namespace zt {
class Registry;
}
/// Registers the classic maze components (grid, run manager, player, pellets, HUD).
void registerMazeComponents(zt::Registry& registry);
