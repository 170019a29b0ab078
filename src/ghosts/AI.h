#pragma once
// Chooses a classic ghost's next step: straight on along corridors, turning at corners, and at
// intersections the allowed neighbour nearest to its own target tile (chasing) or a random one
// (frightened). Never reverses at an intersection.
#include <vector>

#include "maze/TileManager.h"
#include "platform/Component.h"

class GhostMove;

class AI : public zt::Component {
  ZT_COMPONENT(AI)
 public:
  zt::Ref<zt::GameObject> target;  ///< the player's scene object

 private:
  std::vector<TileManager::Tile>* tiles = nullptr;
  zt::Ref<TileManager> manager;

 public:
  zt::Ref<GhostMove> ghost;                   ///< the ghost this component steers
  TileManager::Tile* nextTile = nullptr;      ///< the tile ahead in the heading
  TileManager::Tile* targetTile = nullptr;    ///< the chase target of the last chase decision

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
};
