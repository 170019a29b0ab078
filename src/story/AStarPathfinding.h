#pragma once
// Path requests over an `AStarGrid`: from one world point to another, as a list of grid nodes.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "story/Node.h"

class AStarGrid;

/// Finds paths of grid nodes with a best-first search on Manhattan costs. A path runs from the node
/// after the start node up to and including the goal node, in walking order; an empty path means
/// there is none, or the start is already in the goal's cell. Paths hold the grid's own nodes and
/// stay valid until the grid is built again or destroyed.
class AStarPathfinding : public zt::Component {
  ZT_COMPONENT(AStarPathfinding)
 public:
  zt::Ref<AStarGrid> grid;  ///< the grid searched
  bool drawPath = false;    ///< keep the last path found in `draw` and draw it
  /// A copy of the last path found while `drawPath` was set.
  std::vector<Node*> draw;

  /// The path from the node of world point `sPos` to the node of `ePos`. Every node the search
  /// discovers keeps the parent and costs of its first discovery in this search; the start node
  /// keeps the costs it had. A goal on a wall is never reached: the path is then empty.
  std::vector<Node*> FindPath(zt::Vec3 sPos, zt::Vec3 ePos);
  /// The path from `start` to `end` along the parents (`end` included, `start` not), stored in
  /// `draw` too when `drawPath` is set. Empty when `end` is `start` or its parents do not lead
  /// back to `start`.
  std::vector<Node*> MakePath(Node* start, Node* end);
  /// |Δcolumn| + |Δrow| of the two nodes: 1 for an orthogonal step, 2 for a diagonal one.
  static int getManDistance(const Node& start, const Node& end);
  /// Merges two lists sorted by descending `fCost` into a new one; on equal `fCost` the entry of
  /// `list2` goes first, so older entries of `list1` sit nearer the end.
  static std::vector<Node*> mergeLists(const std::vector<Node*>& list1, const std::vector<Node*>& list2);
  /// The centre of the node's cell (`AStarGrid::WorldPointFromNode`); the origin while `grid` is unset.
  zt::Vec3 WorldPointFromNode(const Node& node) const;

  /// Names a missing grid in one log line.
  void onStart() override;
  /// Draws each node of `draw` as a red wire box of the grid's cell size when `drawPath` is set.
  void onDebugDraw() override;
  void describe(zt::Fields& f) override;

 private:
  unsigned drawBuild_ = 0;  ///< the grid build the nodes of `draw` belong to
};
