/*
 * Adds the screen component types to the registry, together with reset functions for classes whose
 * static state would otherwise carry over from one engine boot to the next.
 */
#include "screens/ScreenComponents.h"

#include "platform/core/Registry.h"
#include "screens/GameGUINavigation.h"
#include "screens/GameGUINavigationStory.h"
#include "screens/highscoreTable.h"
#include "screens/LevelBestTimes.h"
#include "screens/LockedLevels.h"
#include "screens/MenuCharacter.h"
#include "screens/MenuNavigation.h"
#include "screens/MusicManager.h"
#include "screens/NameToTitle.h"
#include "screens/OptionsScreen.h"
#include "screens/GameOptions.h"
#include "screens/SceneMusic.h"
#include "screens/ScoreManager.h"
#include "screens/Scores.h"
#include "screens/disableButton.h"

void registerScreenComponents(zt::Registry& registry) {
  registry.add<GameGUINavigation>();
  registry.add<GameGUINavigationStory>();
  registry.add<highscoreTable>();
  // The parsed table sits in a cache shared by the whole class; left alone, it would keep
  // answering with rows read before the boot.
  registry.addReset(&highscoreTable::resetStatics);
  registry.add<ScoreManager>();
  registry.add<Scores>();
  registry.add<MenuNavigation>();
  registry.add<NameToTitle>();
  registry.add<MusicManager>();
  registry.addReset(&MusicManager::resetStatics);
  registry.add<SceneMusic>();
  registry.add<disableButton>();
  registry.add<MenuCharacter>();
  registry.add<OptionsScreen>();
  registry.add<LevelBestTimes>();
  registry.add<LockedLevels>();
  // Only a reset is registered here: GameOptions is not added as a component.
  registry.addReset(&GameOptions::resetStatics);
}
