/*
 * Looks up the run manager at start and has it take a life at each player contact; if none was
 * found, contact does nothing.
 */
#include "story/kill.h"

#include "platform/core/Engine.h"
#include "story/GameManagerStoryMode.h"
#include "story/PlayerContact.h"

void kill::onStart() {
  zt::GameObject* manager = zt::find("Game Manager");
  _gm = manager ? manager->get<GameManagerStoryMode>() : nullptr;
}

void kill::onTriggerEnter(zt::Collider2D& other) {
  if (isPlayer(other) && _gm) _gm->LoseLife();
}

std::span<const std::string_view> kill::triggerPartners() const { return kPlayerNames; }
