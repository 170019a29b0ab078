// Path requests on the arena grid: what a path holds, the edge cases of start and goal, the costs
// a search leaves on the nodes, the merge of open lists and the walk back along the parents.
#include <cstdlib>

#include "StoryScene.h"

namespace storytest {
namespace {

/// Checks that `path` is a walk of orthogonal steps over open nodes from the node after `start`.
void expectWalk(const std::vector<Node*>& path, const Node& start) {
  // The start itself is not tested for being solid, as a search may begin on a wall. Measuring the
  // first step from it also proves that the path leaves the start out; a distance of exactly 1
  // rules out diagonals, jumps and repeated nodes.
  const Node* previous = &start;
  for (const Node* n : path) {
    EXPECT_FALSE(n->isSolid) << n->posX << "," << n->posY;
    EXPECT_EQ(std::abs(n->posX - previous->posX) + std::abs(n->posY - previous->posY), 1)
        << previous->posX << "," << previous->posY << " -> " << n->posX << "," << n->posY;
    previous = n;
  }
}

TEST(AStarPathfinding, StartAndGoalEdgeCases) {
  struct Case {
    zt::Vec3 from, to;
    bool found;
    int endX, endY;
    const char* why;
  } cases[] = {
      {{1.5f, 1.5f}, {1.4f, 1.3f}, false, 0, 0, "start and goal in one cell"},
      {{0.5f, 2.5f}, {4.5f, 2.5f}, false, 0, 0, "a goal on a wall is never reached"},
      {{4.5f, 2.5f}, {6.5f, 2.5f}, true, 6, 2, "a start on a wall is still expanded"},
      {{0.5f, 2.5f}, {100, 2.5f}, true, 9, 2, "a goal right of the grid: the nearest edge node"},
      {{9.5f, 5.5f}, {-50, -50}, true, 0, 0, "a goal below and left: the corner node"},
  };
  // One scene serves all cases, so each later search runs over the costs and parents that earlier
  // ones left behind.
  StoryScene s;
  for (auto& c : cases) {
    Node* start = s.grid().NodeFromWorldPoint(c.from);
    std::vector<Node*> path = s.pathfinding().FindPath(c.from, c.to);
    // Fatal, because path.back() below is undefined on an empty vector.
    ASSERT_EQ(!path.empty(), c.found) << c.why;
    if (!c.found) continue;
    EXPECT_EQ(path.back(), &s.grid().nodeAt(c.endX, c.endY)) << c.why;
    expectWalk(path, *start);
  }
}

// The lower gap is the shorter way: from row 2 it is two rows down, while the upper gap in row 5
// is three up and would take 15 steps.
TEST(AStarPathfinding, APathIsAShortestWalkFromTheNodeAfterTheStartToTheGoal) {
  StoryScene s;
  std::vector<Node*> path = s.pathfinding().FindPath(s.centre(0, 2), s.centre(9, 2));
  ASSERT_EQ(path.size(), 13u);  // round the wall's lower end: two down, nine across, two up
  expectWalk(path, s.grid().nodeAt(0, 2));
  EXPECT_EQ(path.back(), &s.grid().nodeAt(9, 2));
  EXPECT_EQ(s.pathfinding().draw, path);
}

TEST(AStarPathfinding, AGoalOnAWallExhaustsEveryNodeReachableFromTheStart) {
  StoryScene s;
  // -1 marks a node as untouched, since the costs a search writes are never negative here. The
  // start is left out of the check below because a search does not write its costs.
  for (Node& n : s.grid().nodes) n.gCost = -1;
  EXPECT_TRUE(s.pathfinding().FindPath(s.centre(0, 0), s.centre(4, 3)).empty());
  for (Node& n : s.grid().nodes) {
    if (!n.isSolid && &n != &s.grid().nodeAt(0, 0)) {
      EXPECT_GE(n.gCost, 0) << n.posX << "," << n.posY;
    }
  }
}

// Costs build on whatever the start already holds: from 100 the three steps get 101, 102 and 103,
// while hCost counts the steps left, 2, 1 and 0. The stale parent on the start must neither be
// cleared nor followed, so the walk back has to stop at the start.
TEST(AStarPathfinding, TheStartKeepsItsCostsAndDiscoveredNodesCountOnFromThem) {
  StoryScene s;
  Node& start = s.grid().nodeAt(0, 0);
  start.gCost = 100;
  start.hCost = 7;
  start.parent = &s.grid().nodeAt(9, 5);
  std::vector<Node*> path = s.pathfinding().FindPath(s.centre(0, 0), s.centre(3, 0));
  ASSERT_EQ(cells(path), (std::vector<std::string>{"(1,0)", "(2,0)", "(3,0)"}));
  EXPECT_EQ(start.gCost, 100);
  EXPECT_EQ(start.hCost, 7);
  EXPECT_EQ(start.parent, &s.grid().nodeAt(9, 5));
  const Node* parent = &start;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(path[i]->gCost, 101 + i);
    EXPECT_EQ(path[i]->hCost, 2 - i);
    EXPECT_EQ(path[i]->parent, parent);
    parent = path[i];
  }
}

// Descending order leaves the cheapest node at the back. In the first case the costs 5, 3, 3, 1
// and 4, 3, 3, 0 merge to 5, 4, 3, 3, 3, 3, 1, 0, where the second list's 3s (nodes 5 and 6) come
// before the first list's (1 and 2).
TEST(AStarPathfinding, MergeKeepsDescendingCostAndPutsNewEntriesBeforeOlderOnesOfEqualCost) {
  StoryScene s;
  std::vector<Node*> pool;
  for (int x = 0; x < 8; ++x) pool.push_back(&s.grid().nodeAt(x, 0));
  // Node k of the pool gets fCost `costs[k]`.
  const int costs[] = {5, 3, 3, 1, 4, 3, 3, 0};
  for (int k = 0; k < 8; ++k) pool[k]->gCost = costs[k];
  struct Case {
    std::vector<int> list1, list2, want;
  } cases[] = {
      {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 5, 6, 1, 2, 3, 7}},
      {{1, 2}, {5, 6}, {5, 6, 1, 2}},
      {{}, {4, 5}, {4, 5}},
      {{0, 3}, {}, {0, 3}},
  };
  for (auto& c : cases) {
    std::vector<Node*> a, b, want;
    for (int k : c.list1) a.push_back(pool[k]);
    for (int k : c.list2) b.push_back(pool[k]);
    for (int k : c.want) want.push_back(pool[k]);
    // The lists hold pointers, so nodes of equal cost stay distinguishable and a wrong tie order
    // fails.
    EXPECT_EQ(AStarPathfinding::mergeLists(a, b), want);
  }
}

TEST(AStarPathfinding, MakePathWalksTheParentsBackToTheStartOrGivesNothing) {
  StoryScene s;
  AStarGrid& g = s.grid();
  Node &a = g.nodeAt(0, 0), &b = g.nodeAt(1, 0), &c = g.nodeAt(2, 0), &d = g.nodeAt(3, 0);
  // Builds the chain c to b to a; d stays unlinked, so a walk back from c can never meet it.
  b.parent = &a;
  c.parent = &b;
  AStarPathfinding& p = s.pathfinding();
  EXPECT_EQ(p.MakePath(&a, &c), (std::vector<Node*>{&b, &c}));
  EXPECT_EQ(p.draw, (std::vector<Node*>{&b, &c}));
  EXPECT_TRUE(p.MakePath(&a, &a).empty());
  EXPECT_TRUE(p.MakePath(&d, &c).empty()) << "the parents end before reaching the start";
  // Closes the ring c, b, a, c. A walk that only stopped at the start or at a null parent would
  // never end here.
  a.parent = &c;
  EXPECT_TRUE(p.MakePath(&d, &c).empty()) << "the parents go round in a loop";
  p.drawPath = false;
  // c's parent is b, so this walk does reach its start; the empty draw list therefore comes from
  // the flag and not from a failed walk.
  p.MakePath(&b, &c);
  EXPECT_TRUE(p.draw.empty()) << "kept only while drawPath is set";
}

TEST(AStarPathfinding, ASearchThatFindsNothingLeavesTheDrawnPathAsItWas) {
  StoryScene s;
  std::vector<Node*> path = s.pathfinding().FindPath(s.centre(0, 0), s.centre(2, 0));
  // The first search has to leave a real path behind, or the last comparison could pass on two
  // empty lists.
  ASSERT_EQ(path.size(), 2u);
  EXPECT_TRUE(s.pathfinding().FindPath(s.centre(0, 0), s.centre(4, 2)).empty());
  EXPECT_EQ(s.pathfinding().draw, path);
}

}  // namespace
}  // namespace storytest
