#pragma once
// A character of the menu: while the pointer rests on it, the title shows its name in its colour.
#include "platform/core/Component.h"

namespace zt {
class Text;
}

class NameToTitle : public zt::Component {
  ZT_COMPONENT(NameToTitle)
 public:
  zt::Ref<zt::Text> title;  ///< the menu's title text

  void onPointerEnter() override;
  /// Back to "Zantor" in white.
  void onPointerExit() override;
  void describe(zt::Fields& f) override;
};
