#pragma once
// The node grid the story pursuers plan their paths on, laid once over the level's wall layer.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "story/GridSearch.h"
#include "story/Node.h"

namespace zt {
class Tilemap;
}

/// A grid of `Node`s of side `resolution` covering `gridWorldSize` world units centred on the
/// object's position; a node is solid when the wall layer holds a tile at its centre. Built in the
/// on-start hook and never rebuilt by the game: later changes to the wall layer are not seen.
class AStarGrid : public zt::Component {
  ZT_COMPONENT(AStarGrid)
 public:
  /// The most nodes a grid may have; a larger one is a scene error.
  static constexpr long long kMaxNodes = 1 << 22;

  zt::Ref<zt::Tilemap> collidableMap;  ///< the level's wall layer; a cell with any tile is solid
  zt::Vec2 gridWorldSize;              ///< width and height covered, in world units
  float resolution = 1;                ///< side of one cell in world units
  bool allowDiagonals = false;         ///< diagonal neighbours are offered
  bool showGrid = false;               ///< the grid is drawn by the debug-draw hook

  /// The grid, `gridX` × `gridY` nodes; node [x, y] is entry x × `gridY` + y (see `nodeAt`).
  std::vector<Node> nodes;
  int gridX = 0;     ///< number of columns
  int gridY = 0;     ///< number of rows
  float offset = 0;  ///< half a cell: `resolution` × 0.5

  /// Works out `gridX`, `gridY` and `offset` from the scene values and builds the grid. A bad
  /// value is logged in one line and leaves the grid empty (every search then finds nothing).
  void onStart() override;
  /// Makes `nodes` anew from `collidableMap`, sampling it at every cell's centre. Nodes, and the
  /// paths that hold them, from an earlier build are no longer valid afterwards.
  void BuildGrid();
  /// The neighbours of `node` (one of `nodes`), in the order searches visit them: left, right,
  /// down, up, whether solid or not; then, with `allowDiagonals`, lower left, upper left, lower
  /// right and upper right, each only when both cells beside the step are open.
  std::vector<Node*> GetNeighboringNodes(const Node& node);
  /// The node for a world point; points outside the covered area give the nearest edge node.
  /// Null while the grid is empty.
  Node* NodeFromWorldPoint(zt::Vec3 worldPos);
  /// The centre of the node's cell, at the grid object's depth.
  zt::Vec3 WorldPointFromNode(const Node& node) const;
  /// Draws every node as a wire box when `showGrid` is set: yellow when solid, white when open.
  void onDebugDraw() override;

  /// Node [x, y]; both must lie on the grid.
  Node& nodeAt(int x, int y) {
    return nodes[static_cast<size_t>(x) * static_cast<size_t>(gridY) + static_cast<size_t>(y)];
  }
  /// How many times the grid has been built, so holders of nodes can tell whether theirs are current.
  unsigned builds() const { return builds_; }
  /// The shared working memory of the searches over this grid (they run one after another).
  GridSearch& search() { return search_; }

  /// Calls `visit(neighbour, stepCost)` for each neighbour of `node` in `GetNeighboringNodes`
  /// order; an orthogonal step costs 1, a diagonal one 2.
  template <class Visit>
  void forEachNeighbor(const Node& node, Visit&& visit);

  void describe(zt::Fields& f) override;

 private:
  /// What is wrong with the scene values, or empty.
  std::string problem() const;

  unsigned builds_ = 0;
  GridSearch search_;
};

template <class Visit>
void AStarGrid::forEachNeighbor(const Node& node, Visit&& visit) {
  const int x = node.posX;
  const int y = node.posY;
  const bool left = x > 0;
  const bool right = x < gridX - 1;
  const bool down = y > 0;
  const bool up = y < gridY - 1;
  if (left) visit(nodeAt(x - 1, y), 1);
  if (right) visit(nodeAt(x + 1, y), 1);
  if (down) visit(nodeAt(x, y - 1), 1);
  if (up) visit(nodeAt(x, y + 1), 1);
  if (!allowDiagonals) return;
  // A diagonal step never cuts the corner of a wall: both cells beside it must be open. The
  // diagonal node itself is left to the search.
  const bool leftOpen = left && !nodeAt(x - 1, y).isSolid;
  const bool rightOpen = right && !nodeAt(x + 1, y).isSolid;
  const bool downOpen = down && !nodeAt(x, y - 1).isSolid;
  const bool upOpen = up && !nodeAt(x, y + 1).isSolid;
  if (leftOpen && downOpen) visit(nodeAt(x - 1, y - 1), 2);
  if (leftOpen && upOpen) visit(nodeAt(x - 1, y + 1), 2);
  if (rightOpen && downOpen) visit(nodeAt(x + 1, y - 1), 2);
  if (rightOpen && upOpen) visit(nodeAt(x + 1, y + 1), 2);
}
