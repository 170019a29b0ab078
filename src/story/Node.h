#pragma once
// One cell of a pathfinding grid. The grid makes its nodes once; every search over the grid writes
// its costs and parents into these same nodes, so a node tells how the search that discovered it
// last reached it.

/// A grid cell: whether a wall fills it, where it lies, and what the last search that discovered
/// it left on it.
class Node {
 public:
  /// A node at column `x`, row `y`, with costs 0 and no parent.
  Node(bool solid, int x, int y) : isSolid(solid), posX(x), posY(y) {}

  bool isSolid;            ///< the cell holds a wall tile
  int posX;                ///< column, 0 at the grid's left edge
  int posY;                ///< row, 0 at the grid's bottom edge
  int gCost = 0;           ///< cost from the start of the search that discovered it
  int hCost = 0;           ///< Manhattan distance to that search's goal
  Node* parent = nullptr;  ///< the node that search reached it from

  /// The estimated cost of a path through this node: `gCost` + `hCost`.
  int fCost() const { return gCost + hCost; }
};

/// The Manhattan distance between two nodes' cells: |Δcolumn| + |Δrow|.
inline int manhattanDistance(const Node& a, const Node& b) {
  const int dx = a.posX - b.posX, dy = a.posY - b.posY;
  return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
}
