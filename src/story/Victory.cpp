#include "story/Victory.h"

#include "platform/core/Engine.h"
#include "story/GameManagerStoryMode.h"
#include "story/PlayerContact.h"

void Victory::onTriggerEnter(zt::Collider2D& other) {
  if (!isPlayer(other)) return;
  // The run ends here as it does through the menu, so its manager, respawn point and values do not
  // follow the player into the next run (or into the classic game's look-ups of "Game Manager").
  zt::setTimeScale(1);
  GameManagerStoryMode::DestroySelf();
  zt::loadScene(0);
}

std::span<const std::string_view> Victory::triggerPartners() const { return kPlayerNames; }
