#include "ghosts/GhostComponents.h"

#include "platform/Registry.h"

void registerGhostComponents(zt::Registry& /*registry*/) {}
