/*
 * Looks the run manager up once at the start, then on the player's touch has it frighten the
 * ghosts and removes the energizer.
 */
#include "maze/Energizer.h"

#include "maze/ChomperContact.h"
#include "maze/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"

void Energizer::onStart() {
  zt::GameObject* manager = zt::find("Game Manager");
  gm = manager ? manager->get<GameManager>() : nullptr;
  if (!gm) zt::log("Energizer did not find Game Manager!");
}

void Energizer::onTriggerEnter(zt::Collider2D& other) {
  if (other.gameObject().name() != "chomper") return;
  zt::playSound("energizer");
  // Without a manager the energizer still sounds and disappears, but no ghost is frightened.
  if (gm) gm->ScareGhosts();
  zt::destroy(gameObject());
}

std::span<const std::string_view> Energizer::triggerPartners() const { return kChomperNames; }
