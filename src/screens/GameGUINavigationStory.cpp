/*
 * Binds the shared in-game screens to a story run: the hooks read and write the static values of
 * GameManagerStoryMode, while the base class decides when they are called.
 */
#include "screens/GameGUINavigationStory.h"

#include "platform/core/Fields.h"
#include "platform/ui/Canvas.h"
#include "story/GameManagerStoryMode.h"

void GameGUINavigationStory::describe(zt::Fields& f) {
  InGameScreens::describe(f);
  f.ref("VictoryCanvas", VictoryCanvas);
}

void GameGUINavigationStory::onStart() { startSequence(ShowReadyScreen(initialDelay)); }

InGameScreens::RunState GameGUINavigationStory::runState() const {
  // Converts by number, so the two enums must keep matching values.
  return static_cast<RunState>(GameManagerStoryMode::gameState);
}

void GameGUINavigationStory::setRunState(RunState state) {
  GameManagerStoryMode::gameState = static_cast<GameManagerStoryMode::GameState>(state);
}

// Menu() calls this last, after requesting the menu scene.
void GameGUINavigationStory::endRun() { GameManagerStoryMode::DestroySelf(); }

void GameGUINavigationStory::raiseLevel() { GameManagerStoryMode::Level += 1; }

void GameGUINavigationStory::clearPostedRun() {
  GameManagerStoryMode::score = 0;
  GameManagerStoryMode::Level = 0;
}
