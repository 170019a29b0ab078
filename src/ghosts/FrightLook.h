#pragma once
// The frightened ghost's blink as a player with reduced flashing sees it.
#include "platform/core/Component.h"

/// Follows the ghost's "Run_White" with the animation parameter "Pale", but changes it at most
/// once every `holdSeconds` of game time, so under reduced flashing (whose animation states show
/// "Pale" in a dimmer white) the blink is slower as well as dimmer. The ghost's own blink timing,
/// and everything the game decides by it, stay as they are.
class FrightLook : public zt::Component {
  ZT_COMPONENT(FrightLook)
 public:
  /// The shortest time between two changes of the look, in seconds of game time.
  float holdSeconds = 1.2f;

  void describe(zt::Fields& f) override;
  void frameTick() override;

 private:
  bool pale_ = false;
  double changedAt_ = -1e9;
};
