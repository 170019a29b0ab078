#pragma once
// A story pursuer that hunts the player along grid paths within a territory round its spawn point.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "story/Node.h"

class AStarPathfinding;

/// Chases the player while the player is within `aggroRange` of `spawn`, otherwise heads back to
/// `spawn`, planning a fresh path every frame and gliding from cell centre to cell centre. It
/// stops once it is in the goal's cell. The run manager disables it during the player's death
/// sequence and puts it back on `spawn` when enabling it again. Its object must carry the
/// `AStarPathfinding` it uses, or be a descendant of the one that does.
class AIMovement : public zt::Component {
  ZT_COMPONENT(AIMovement)
 public:
  float speed = 1;       ///< world units per second
  zt::Vec3 spawn;        ///< spawn point and centre of the guarded territory
  float aggroRange = 0;  ///< radius of the territory in world units

  zt::Ref<zt::GameObject> target;         ///< the player, looked up at start
  zt::Ref<AStarPathfinding> pathfinding;  ///< the search used, looked up at start
  zt::Vec3 targetLoc;                     ///< the player's position in this frame
  std::vector<Node*> path;                ///< the path found in this frame

  /// Finds the player ("chomper", else "veziv") and the search component, and moves to `spawn`.
  void onStart() override;
  /// The search a pursuer on `object` uses: the `AStarPathfinding` on it or its nearest ancestor
  /// holding one, or nullptr.
  static AStarPathfinding* pathfindingFor(zt::GameObject& object);
  /// Picks the goal (the player inside the territory, else `spawn`), finds a path to it and moves
  /// towards the first node's centre by at most `speed` × the frame's delta, never beyond it.
  void frameTick() override;
  /// Pursuers are traced actors.
  bool traceActor(std::string& state) const override;
  void describe(zt::Fields& f) override;
};
