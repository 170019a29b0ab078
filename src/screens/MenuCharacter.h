#pragma once
// A character running across the menu's title: it moves along its row, comes back in at the other
// side, and steps through its pictures, all on game time so runs replay alike.
#include <string>
#include <vector>

#include "platform/core/Component.h"

class MenuCharacter : public zt::Component {
  ZT_COMPONENT(MenuCharacter)
 public:
  float speed = 60;                 ///< reference pixels per second; negative runs to the left
  float fromX = -260;               ///< anchored x where the character comes in
  float toX = 260;                  ///< anchored x where it leaves (and comes in again at fromX)
  std::vector<std::string> frames;  ///< frames of its Image's sheet, shown in turn
  float frameSeconds = 0.15f;       ///< how long each frame shows

  void describe(zt::Fields& f) override;
  void frameTick() override;

 private:
  float _shown = 0;
  size_t _frame = 0;
};
