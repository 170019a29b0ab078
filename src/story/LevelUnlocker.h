#pragma once
// The level selector's gate: makes the buttons of the unlocked levels usable, from the stored
// "LevelsUnlocked" (written as 1 on the very first visit).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zt {
class Button;
}

class LevelUnlocker : public zt::Component {
  ZT_COMPONENT(LevelUnlocker)
 public:
  int32_t levelsUnlocked = 1;                ///< the stored "LevelsUnlocked", read at start
  std::vector<zt::Ref<zt::Button>> buttons;  ///< the active buttons under "Level Buttons", in scene order

  void onStart() override;
  void frameTick() override;
};
