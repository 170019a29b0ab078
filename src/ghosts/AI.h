#pragma once
// Chooses a ghost's next step on the classic maze grid: straight on along corridors, turning at
// corners, and at intersections the allowed neighbour nearest to its own target tile (chasing) or
// a random one (frightened). Never reverses at an intersection. It steers the classic ghosts and
// their story twins alike, and hunts the player of either mode.
#include <array>
#include <vector>

#include "maze/TileManager.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class GhostMover;

/// Steers the ghost mover on its own object at each tile it reaches in `Chase` and `Run`.
class AI : public zt::Component {
  ZT_COMPONENT(AI)
 public:
  /// The player's scene object; where the scene names none, "chomper", else "veziv".
  zt::Ref<zt::GameObject> target;

 private:
  std::vector<TileManager::Tile>* tiles = nullptr;
  zt::Ref<TileManager> manager;

 public:
  zt::Ref<GhostMover> ghost;                ///< the ghost this component steers
  TileManager::Tile* nextTile = nullptr;    ///< the tile ahead in the heading
  TileManager::Tile* targetTile = nullptr;  ///< the chase target of the last chase decision

 private:
  TileManager::Tile* currentTile = nullptr;

 public:
  /// The chase decision.
  void AILogic();
  /// The frightened decision.
  void RunLogic();
  /// This ghost's chase target tile, or none.
  TileManager::Tile* GetTargetTilePerGhost();

  void describe(zt::Fields& f) override;
  void onCreate() override;

 private:
  friend class TargetGizmo;
  // The heading of the player the target carries, of either mode; zero for anything else.
  zt::Vec2 playerHeading() const;
  // Whether the grid still exists and has been built.
  bool gridReady() const;
  // The tile whose centre is nearest to the point, an exact half going to the lower tile.
  TileManager::Tile* tileAt(float px, float py) const;
  // Refreshes the current tile, the tile ahead and, when chasing, the target; false without a grid.
  bool locate(bool chasing);
  // Goes on along a corridor or turns at a corner; false at an intersection, where a choice is due.
  bool followCorridor();
  // The linked open neighbours up, down, left, right; none where the link is missing or reverses.
  std::array<TileManager::Tile*, 4> allowedNeighbours() const;
};
