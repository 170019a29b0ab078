#pragma once
// The looks of a button that can be locked or unlocked. It holds them only: whatever shows a
// locked level is done elsewhere.
#include <string>

#include "platform/core/Component.h"

namespace zt {
class Button;
}

class disableButton : public zt::Component {
  ZT_COMPONENT(disableButton)
 public:
  zt::Ref<zt::Button> target;  ///< the button
  std::string unlocked;        ///< its unlocked picture, "sheet/frame"
  std::string locked;          ///< its locked picture, "sheet/frame"

  void describe(zt::Fields& f) override;
};
