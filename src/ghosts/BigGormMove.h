#pragma once
// A story level's classic-maze pursuer: the classic ghost's state machine, with its respawn point
// set in the scene and its lost lives reported to the story run manager. Only an object named
// "chomper" counts as a contact, so in a story level a `BabyGormMove` on the same object is what
// makes it deadly to "veziv".
#include "ghosts/GhostMover.h"
#include "platform/core/Ref.h"

class GameManagerStoryMode;

/// The story twin of `GhostMove`.
class BigGormMove : public GhostMover {
  ZT_COMPONENT(BigGormMove)
  zt::Ref<GameManagerStoryMode> _gm;

 public:
  /// The respawn point, set in the scene; restarts leave it alone.
  using GhostMover::_startPos;

  /// The scene sets the respawn point; there is no start position table.
  BigGormMove() : GhostMover(true) {}

 protected:
  void bindRunManager() override;
  float frightLength() const override;
  void loseLife() override;
  bool modeInPlay() const override;
};
