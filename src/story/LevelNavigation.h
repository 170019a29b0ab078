#pragma once
// The level selector's buttons: each loads its level.
#include "platform/core/Component.h"

class LevelNavigation : public zt::Component {
  ZT_COMPONENT(LevelNavigation)
 public:
  void level1();
  void level2();
  void level3();
  void level4();
  void level5();
  void level6();
  /// Back to the main menu (the selector's back button and Escape).
  void Back();

  void describe(zt::Fields& f) override;
  void frameTick() override;
};
