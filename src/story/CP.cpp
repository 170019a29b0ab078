/*
 * Copies a marker's x and y into the run manager when the player touches the trigger. The manager
 * is looked up by object name once at start; without it or the marker, contact does nothing, sound
 * included.
 */
#include "story/CP.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "story/GameManagerStoryMode.h"
#include "story/PlayerContact.h"

void CP::describe(zt::Fields& f) { f.ref("respawnPoint", respawnPoint); }

void CP::onStart() {
  zt::GameObject* manager = zt::find("Game Manager");
  GM = manager ? manager->get<GameManagerStoryMode>() : nullptr;
}

void CP::onTriggerEnter(zt::Collider2D& other) {
  if (!isPlayer(other) || !GM || !respawnPoint) return;
  zt::Vec3 p = respawnPoint->position();
  GM->respawnX = p.x;
  GM->respawnY = p.y;
  zt::playSound("checkpoint");
}

std::span<const std::string_view> CP::triggerPartners() const { return kPlayerNames; }
