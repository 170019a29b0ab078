/*
 * Raises the stored level count to the trigger's own level when the player touches it, and saves
 * only if something was written.
 */
#include "story/UnlockTrigger.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "story/PlayerContact.h"

namespace {
constexpr const char* kKey = "LevelsUnlocked";
}  // namespace

void UnlockTrigger::onTriggerEnter(zt::Collider2D& other) {
  if (!isPlayer(other)) return;
  zt::StoredSettings& settings = zt::storedSettings();
  if (!settings.hasKey(kKey)) {
    settings.setInt(kKey, 1);
  } else if (settings.getInt(kKey) > level_ - 1) {
    return;
  } else {
    settings.setInt(kKey, level_);
    zt::playSound("unlock");
  }
  settings.save();
}

std::span<const std::string_view> UnlockTrigger::triggerPartners() const { return kPlayerNames; }
