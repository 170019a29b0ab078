/*
 * Adds the service component types to the registry, with the reset that drops the static platform
 * of GamesAuth.
 */
#include "services/ServiceComponents.h"

#include "platform/core/Registry.h"
#include "services/AdManager.h"
#include "services/CloudInit.h"
#include "services/GamesAuth.h"

void registerServiceComponents(zt::Registry& registry) {
  registry.add<AdManager>();
  registry.add<GamesAuth>();
  registry.add<CloudInit>();
  registry.addReset(&GamesAuth::resetStatics);
}
