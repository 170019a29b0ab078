#pragma once
namespace zt {
class Registry;
}
/// Registers the online-service components (adverts, sign-in, cloud statistics).
void registerServiceComponents(zt::Registry& registry);
