#include "maze/MazeComponents.h"

#include "platform/Registry.h"

void registerMazeComponents(zt::Registry& /*registry*/) {}
