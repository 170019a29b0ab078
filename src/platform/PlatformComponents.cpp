#include "platform/PlatformComponents.h"

#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/Registry.h"

namespace zt {

void registerPlatformComponents(Registry& registry) {
  registry.add<BoxCollider2D>();
  registry.add<CircleCollider2D>();
  registry.add<Rigidbody2D>();
}

void addPlatformSystems(Engine& /*engine*/) {}

}  // namespace zt
