/*
 * Ties the shared ghost state machine to the story run manager: fright length and lost lives go
 * through the bound instance, while the run state is static and needs none.
 */
#include "ghosts/BigGormMove.h"

#include "platform/core/Engine.h"
#include "story/GameManagerStoryMode.h"

void BigGormMove::bindRunManager() {
  if (zt::GameObject* manager = zt::find("Game Manager")) _gm = manager->get<GameManagerStoryMode>();
}

float BigGormMove::frightLength() const { return _gm ? _gm->scareLength : 0.0f; }

void BigGormMove::loseLife() {
  if (_gm) _gm->LoseLife();
}

bool BigGormMove::modeInPlay() const {
  return GameManagerStoryMode::gameState == GameManagerStoryMode::GameState::Game;
}
