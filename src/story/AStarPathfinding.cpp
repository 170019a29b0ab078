/*
 * Answers path requests by mapping both world points to nodes, running the grid's shared search,
 * and walking back along the parents that search wrote into the nodes. The walk has to follow its
 * own search directly, because a later search overwrites parents.
 */
#include "story/AStarPathfinding.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/render/DebugDraw.h"
#include "story/AStarGrid.h"

void AStarPathfinding::describe(zt::Fields& f) {
  f.ref("grid", grid);
  f.value("drawPath", drawPath);
}

void AStarPathfinding::onStart() {
  if (!grid) zt::log("AStarPathfinding on '" + gameObject().path() + "': grid is not set to an AStarGrid");
}

std::vector<Node*> AStarPathfinding::FindPath(zt::Vec3 sPos, zt::Vec3 ePos) {
  if (!grid) return {};
  Node* start = grid->NodeFromWorldPoint(sPos);
  Node* goal = grid->NodeFromWorldPoint(ePos);
  // The null tests come first because the search takes references; an empty grid gives null for
  // both points.
  if (!start || !goal || !grid->search().run(*grid, *start, *goal)) return {};
  return MakePath(start, goal);
}

std::vector<Node*> AStarPathfinding::MakePath(Node* start, Node* end) {
  std::vector<Node*> path;
  // Parents left by different searches can form loops; a path never holds more nodes than the grid.
  const size_t longest = grid ? grid->nodes.size() : 0;
  // The walk runs from the end backwards: if C's parent is B and B's parent is the start, it
  // collects C, B, and the reversal below returns B, C.
  for (Node* n = end; n != start; n = n->parent) {
    if (!n || path.size() >= longest) {
      path.clear();
      break;
    }
    path.push_back(n);
  }
  std::reverse(path.begin(), path.end());
  if (drawPath) {
    draw = path;
    drawBuild_ = grid ? grid->builds() : 0;
  }
  return path;
}

int AStarPathfinding::getManDistance(const Node& start, const Node& end) { return manhattanDistance(start, end); }

std::vector<Node*> AStarPathfinding::mergeLists(const std::vector<Node*>& list1, const std::vector<Node*>& list2) {
  std::vector<Node*> out;
  out.reserve(list1.size() + list2.size());
  size_t i = 0, j = 0;
  while (i < list1.size() || j < list2.size()) {
    // Costs 7, 5 in list1 and 7, 4 in list2 merge to 7 (list2), 7 (list1), 5, 4. The index tests
    // come first so that an exhausted list is not read.
    if (i < list1.size() && (j >= list2.size() || list1[i]->fCost() > list2[j]->fCost()))
      out.push_back(list1[i++]);
    else
      out.push_back(list2[j++]);
  }
  return out;
}

zt::Vec3 AStarPathfinding::WorldPointFromNode(const Node& node) const {
  return grid ? grid->WorldPointFromNode(node) : zt::Vec3{};
}

void AStarPathfinding::onDebugDraw() {
  // Nodes of a grid that has gone or been built again are no longer there to draw.
  if (!drawPath || !grid || grid->builds() != drawBuild_) return;
  const zt::Vec2 side(grid->resolution, grid->resolution);
  for (const Node* n : draw) zt::debugDrawBox(WorldPointFromNode(*n).xy(), side, {1, 0, 0, 1});
}
