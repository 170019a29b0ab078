/*
 * Adds the classic maze's component types to the registry, plus two resets for class-wide values
 * that outlive their components. The engine runs the resets right after registration, so a new
 * engine does not inherit an earlier run's state.
 */
#include "maze/MazeComponents.h"

#include "maze/Chompdot.h"
#include "maze/ChompdotSpawner.h"
#include "maze/Energizer.h"
#include "maze/GameManager.h"
#include "maze/PlayerController.h"
#include "maze/Point.h"
#include "maze/TileManager.h"
#include "maze/Tringger.h"
#include "maze/UIScript.h"
#include "platform/core/Registry.h"

void registerMazeComponents(zt::Registry& registry) {
  registry.add<TileManager>();
  registry.add<GameManager>();
  registry.add<PlayerController>();
  registry.add<Chompdot>();
  registry.add<Energizer>();
  registry.add<Point>();
  registry.add<ChompdotSpawner>();
  registry.add<Tringger>();
  registry.add<UIScript>();
  registry.addReset(&GameManager::resetStatics);
  registry.addReset([] { PlayerController::killstreak = 0; });
}
