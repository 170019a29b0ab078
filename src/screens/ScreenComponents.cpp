#include "screens/ScreenComponents.h"

#include "platform/Registry.h"
#include "screens/GameGUINavigation.h"
#include "screens/highscoreTable.h"

void registerScreenComponents(zt::Registry& registry) {
  registry.add<GameGUINavigation>();
  registry.add<highscoreTable>();
  registry.addReset(&highscoreTable::resetStatics);
}
