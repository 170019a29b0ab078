/*
 * Finds the run manager once at start and takes a life through it on each player contact; without
 * a manager a contact does nothing.
 */
#include "ghosts/BabyGormMove.h"

#include "platform/core/Engine.h"
#include "story/GameManagerStoryMode.h"
#include "story/PlayerContact.h"

void BabyGormMove::onStart() {
  zt::GameObject* manager = zt::find("Game Manager");
  _gm = manager ? manager->get<GameManagerStoryMode>() : nullptr;
}

void BabyGormMove::onTriggerEnter(zt::Collider2D& other) {
  if (isPlayer(other) && _gm) _gm->LoseLife();
}

// Leaves the state text empty, so a mover on the same object can supply it.
bool BabyGormMove::traceActor(std::string& /*state*/) const { return true; }

std::span<const std::string_view> BabyGormMove::triggerPartners() const { return kPlayerNames; }
