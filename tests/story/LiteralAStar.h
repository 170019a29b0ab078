#pragma once
// The path search written the plain way: the open list is a list kept in descending fCost and
// taken from its end, membership in it is a linear scan, the closed set a hash set, and every
// expansion stable-sorts its new nodes (highest fCost first) and merges them into the open list.
// The game's search must return the same path and leave the same parents and costs on the nodes;
// the tests and the benchmark hold it to this one.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "story/AStarGrid.h"
#include "story/AStarPathfinding.h"

namespace story_test {

/// The path from the node of `sPos` to the node of `ePos` on `pathfinding`'s grid, searched the plain way.
inline std::vector<Node*> literalFindPath(AStarPathfinding& pathfinding, zt::Vec3 sPos, zt::Vec3 ePos) {
  AStarGrid& grid = *pathfinding.grid;
  Node* start = grid.NodeFromWorldPoint(sPos);
  Node* goal = grid.NodeFromWorldPoint(ePos);
  if (!start || !goal) return {};
  std::vector<Node*> open{start};
  std::unordered_set<Node*> closed;
  while (!open.empty()) {
    Node* current = open.back();
    open.pop_back();
    closed.insert(current);
    if (current == goal) return pathfinding.MakePath(start, goal);
    std::vector<Node*> found;
    for (Node* n : grid.GetNeighboringNodes(*current)) {
      if (n->isSolid || closed.count(n) || std::find(open.begin(), open.end(), n) != open.end()) continue;
      n->parent = current;
      n->gCost = current->gCost + AStarPathfinding::getManDistance(*n, *current);
      n->hCost = AStarPathfinding::getManDistance(*n, *goal);
      found.push_back(n);
    }
    std::stable_sort(found.begin(), found.end(), [](Node* a, Node* b) { return a->fCost() > b->fCost(); });
    open = AStarPathfinding::mergeLists(open, found);
  }
  return {};
}

}  // namespace story_test
