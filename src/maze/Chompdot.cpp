/*
 * When the player touches a pellet, this adds its points, removes it and, if it was the last, asks
 * the in-game navigation to load a level.
 */
#include "maze/Chompdot.h"

#include <string>

#include "maze/ChomperContact.h"
#include "maze/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "screens/GameGUINavigation.h"

void Chompdot::onTriggerEnter(zt::Collider2D& other) {
  if (other.gameObject().name() != "chomper") return;
  GameManager::score += 10;
  zt::playSound("pellet");
  // Counted before this pellet goes, so a count of 1 means this was the last one.
  size_t left = zt::findAllWithTag("chompdot").size();
  zt::destroy(gameObject());
  zt::log(std::to_string(GameManager::score));
  // The count goes by the tag and includes this pellet: with 2 found, one remains and play goes
  // on.
  if (left == 1)
    if (auto* gui = zt::findComponent<GameGUINavigation>()) gui->LoadLevel();
}

std::span<const std::string_view> Chompdot::triggerPartners() const { return kChomperNames; }
