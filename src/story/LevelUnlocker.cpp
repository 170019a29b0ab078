#include "story/LevelUnlocker.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "platform/ui/Button.h"

namespace {
constexpr const char* kKey = "LevelsUnlocked";

// The stored count as a usable number: an integer of at least 1. Anything else (a text, 0 or less)
// is kept under a key of its own, logged, and replaced by 1, so the first level is always open.
int32_t readLevelsUnlocked(zt::StoredSettings& settings) {
  auto count = settings.intInRange(kKey, 1, INT32_MAX, "a level count", "1");
  if (count) return *count;
  settings.setInt(kKey, 1);
  settings.save();
  return 1;
}
}  // namespace

void LevelUnlocker::onStart() {
  levelsUnlocked = readLevelsUnlocked(zt::storedSettings());
  buttons.clear();
  if (zt::GameObject* holder = zt::find("Level Buttons"))
    for (zt::Button* b : holder->getInChildren<zt::Button>(false)) buttons.emplace_back(b);
}

void LevelUnlocker::frameTick() {
  // A stored count above the number of buttons opens the buttons there are.
  size_t open = std::min(buttons.size(), static_cast<size_t>(levelsUnlocked));
  for (size_t i = 0; i < open; ++i)
    if (zt::Button* b = buttons[i].get()) b->interactable = true;
}
