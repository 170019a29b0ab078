#pragma once
namespace zt {
class Registry;
}
/// Registers the screen components (in-game screens, local high-score table).
void registerScreenComponents(zt::Registry& registry);
