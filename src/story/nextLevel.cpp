#include "story/nextLevel.h"

#include "platform/core/Engine.h"
#include "story/GameManagerStoryMode.h"
#include "story/PlayerContact.h"

namespace {
// Where every level starts the player; the next level's respawn point until a checkpoint there.
constexpr float kStartX = -0.479f;
constexpr float kStartY = 0.461f;
}  // namespace

void nextLevel::onStart() {
  nextSceneToLoad = zt::activeSceneIndex() + 1;
  zt::GameObject* manager = zt::find("Game Manager");
  _gm = manager ? manager->get<GameManagerStoryMode>() : nullptr;
}

void nextLevel::onTriggerEnter(zt::Collider2D& other) {
  if (!isPlayer(other)) return;
  if (_gm) {
    _gm->respawnX = kStartX;
    _gm->respawnY = kStartY;
  }
  zt::loadScene(nextSceneToLoad);
}

std::span<const std::string_view> nextLevel::triggerPartners() const { return kPlayerNames; }
