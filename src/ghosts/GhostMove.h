#pragma once
// One classic ghost's movement: the shared ghost state machine, started from the start position
// table by its name and answering to the classic run manager.
#include "ghosts/GhostMover.h"
#include "platform/core/Ref.h"

class GameManager;

/// The mover of "blinky", "pinky", "inky" and "clyde" in the classic maze.
class GhostMove : public GhostMover {
  ZT_COMPONENT(GhostMove)
  zt::Ref<GameManager> _gm;

 public:
  /// Every restart takes the respawn point from the start position table.
  GhostMove() : GhostMover(false) {}

 protected:
  void bindRunManager() override;
  float frightLength() const override;
  void loseLife() override;
  bool modeInPlay() const override;
};
