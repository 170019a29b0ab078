/*
 * Ties the shared ghost state machine to the classic run manager; with none bound, the fright
 * length is zero and a contact costs no life.
 */
#include "ghosts/GhostMove.h"

#include "maze/GameManager.h"
#include "platform/core/Engine.h"

void GhostMove::bindRunManager() {
  if (zt::GameObject* manager = zt::find("Game Manager")) _gm = manager->get<GameManager>();
}

float GhostMove::frightLength() const { return _gm ? _gm->scareLength : 0.0f; }

void GhostMove::loseLife() {
  if (_gm) _gm->LoseLife();
}

bool GhostMove::modeInPlay() const { return GameManager::gameState == GameManager::GameState::Game; }
