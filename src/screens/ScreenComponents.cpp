#include "screens/ScreenComponents.h"

#include "platform/Registry.h"

void registerScreenComponents(zt::Registry& /*registry*/) {}
