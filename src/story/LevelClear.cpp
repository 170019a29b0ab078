/*
 * Passes the player's arrival at this trigger on to the scene's level clock; without a clock
 * nothing happens.
 */
#include "story/LevelClear.h"

#include "platform/core/Engine.h"
#include "story/LevelClock.h"
#include "story/PlayerContact.h"

void LevelClear::onTriggerEnter(zt::Collider2D& other) {
  if (!isPlayer(other)) return;
  if (auto* clock = zt::findComponent<LevelClock>()) clock->levelCleared();
}

std::span<const std::string_view> LevelClear::triggerPartners() const { return kPlayerNames; }
