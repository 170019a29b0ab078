// The pathfinding grid: its size, which nodes are solid, world points to nodes and back, the
// neighbours a search is offered, and scene values it cannot build from.
#include <cmath>
#include <limits>

#include "StoryScene.h"

namespace storytest {
namespace {

TEST(AStarGrid, CellCountsRoundHalvesToEven) {
  struct Case {
    zt::Vec2 size;
    float resolution;
    int gridX, gridY;
  } cases[] = {
      {{10, 6}, 1, 10, 6}, {{10, 6}, 0.4f, 25, 15}, {{2.5f, 3.5f}, 1, 2, 4}, {{5, 3}, 2, 2, 2}, {{1, 1}, 1, 1, 1},
  };
  zt::test::TestEngine t(zt::test::fixtureAssets("story"), registerGameComponents);
  t.start("blank");
  for (auto& c : cases) {
    MadeGrid made = makeGrid(t, gridSpec(c.size, c.resolution));
    AStarGrid& g = *made.grid;
    EXPECT_EQ(g.gridX, c.gridX) << c.size.x << " / " << c.resolution;
    EXPECT_EQ(g.gridY, c.gridY) << c.size.y << " / " << c.resolution;
    EXPECT_EQ(g.offset, c.resolution * 0.5f);
    // Fatal on a mismatch, because nodeAt below would otherwise index a node that may not exist.
    ASSERT_EQ(g.nodes.size(), static_cast<size_t>(c.gridX * c.gridY));
    Node& last = g.nodeAt(c.gridX - 1, c.gridY - 1);
    EXPECT_EQ(last.posX, c.gridX - 1);
    EXPECT_EQ(last.posY, c.gridY - 1);
    EXPECT_EQ(last.gCost + last.hCost, 0);
    EXPECT_EQ(last.parent, nullptr);
    made.destroy();
  }
}

TEST(AStarGrid, ANodeIsSolidWhereTheWallLayerHoldsATileAtItsCentre) {
  StoryScene s;
  // The wall fills column 4 in rows 1 to 4, so rows 0 and 5 are the only ways round it. The
  // expected neighbours and path lengths of the other arena tests depend on this shape.
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 6; ++y) EXPECT_EQ(s.grid().nodeAt(x, y).isSolid, x == 4 && y >= 1 && y <= 4) << x << "," << y;

  // Cells of half a tile: each tile of the layer makes four solid nodes.
  zt::test::TestEngine t(zt::test::fixtureAssets("story"), registerGameComponents);
  t.start("blank");
  // The position is the grid's centre, so a 4 by 2 grid at (2, 1) covers x 0 to 4 and y 0 to 2, in
  // 8 by 4 nodes. The first string is the upper row of tiles.
  MadeGrid made = makeGrid(t, gridSpec({4, 2}, 0.5f, {2, 1}, {"0 ", " 0"}));
  std::vector<std::string> solid;
  // Rows are read from the top down so that the expected strings look like the map, with the
  // highest y first.
  for (int y = made.grid->gridY - 1; y >= 0; --y) {
    solid.emplace_back();
    for (int x = 0; x < made.grid->gridX; ++x) solid.back() += made.grid->nodeAt(x, y).isSolid ? '#' : '.';
  }
  EXPECT_EQ(solid, (std::vector<std::string>{"##......", "##......", "..##....", "..##...."}));
}

TEST(AStarGrid, WorldPointsMapToNodesAndBack) {
  StoryScene s;
  AStarGrid& g = s.grid();
  // Addresses are compared, so the round trip has to return the grid's own node and not just one
  // with equal coordinates.
  for (Node& n : g.nodes) EXPECT_EQ(g.NodeFromWorldPoint(g.WorldPointFromNode(n)), &n) << n.posX << "," << n.posY;
  EXPECT_EQ(s.centre(0, 0), zt::Vec3(0.5f, 0.5f));
  EXPECT_EQ(s.centre(9, 5), zt::Vec3(9.5f, 5.5f));

  // Points outside clamp on each axis separately: (100, 2.5) keeps row 2 and takes column 9, and
  // the far edge (10, 6) belongs to the last node. NaN needs its own case because converting it to
  // an integer is undefined in C++; it has to give node (0, 0).
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    zt::Vec3 point;
    int x, y;
  } outside[] = {
      {{100, 2.5f}, 9, 2}, {{-50, -50}, 0, 0}, {{5.5f, 80, 7}, 5, 5}, {{10, 6}, 9, 5}, {{nan, nan}, 0, 0},
  };
  for (auto& c : outside) {
    Node* n = g.NodeFromWorldPoint(c.point);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n, &g.nodeAt(c.x, c.y)) << c.point.x << "," << c.point.y;
  }
}

TEST(AStarGrid, NodesOfAGridWithFractionalCellsMapBackToThemselves) {
  zt::test::TestEngine t(zt::test::fixtureAssets("story"), registerGameComponents);
  t.start("blank");
  // 0.4 has no exact binary form, so the centres of these 25 by 15 cells carry rounding error, and
  // the off-origin position adds more. A centre must still not slip into the cell next to it.
  MadeGrid made = makeGrid(t, gridSpec({10, 6}, 0.4f, {-3, 7, 2}));
  for (Node& n : made.grid->nodes)
    EXPECT_EQ(made.grid->NodeFromWorldPoint(made.grid->WorldPointFromNode(n)), &n) << n.posX << "," << n.posY;
  EXPECT_EQ(made.grid->WorldPointFromNode(made.grid->nodeAt(0, 0)).z, 2.0f);
}

// The lists are compared in order: left, right, below, above, then the diagonals left-below,
// left-above, right-below, right-above. From (3,2) the wall at (4,2) removes both right diagonals
// although (3,1) and (3,3) are open. From (5,0) the solid (4,1) is still offered, since (4,0) and
// (5,1) are open.
TEST(AStarGrid, NeighboursComeInOrderAndDiagonalsNeverCutAWallCorner) {
  struct Case {
    int x, y;
    bool diagonals;
    std::vector<std::string> want;
    const char* why;
  } cases[] = {
      {3, 2, false, {"(2,2)", "(4,2)", "(3,1)", "(3,3)"}, "four, solid ones too"},
      {3, 2, true, {"(2,2)", "(4,2)", "(3,1)", "(3,3)", "(2,1)", "(2,3)"}, "a wall on the right: no right diagonals"},
      {5, 0, true, {"(4,0)", "(6,0)", "(5,1)", "(4,1)", "(6,1)"}, "the diagonal node itself may be a wall"},
      {0, 0, true, {"(1,0)", "(0,1)", "(1,1)"}, "bottom-left corner"},
      {9, 5, true, {"(8,5)", "(9,4)", "(8,4)"}, "top-right corner"},
      {2, 3, true, {"(1,3)", "(3,3)", "(2,2)", "(2,4)", "(1,2)", "(1,4)", "(3,2)", "(3,4)"}, "all eight"},
  };
  StoryScene s;
  for (auto& c : cases) {
    // Changed on a grid that is already built, so the flag has to take effect at the next call.
    s.grid().allowDiagonals = c.diagonals;
    EXPECT_EQ(cells(s.grid().GetNeighboringNodes(s.grid().nodeAt(c.x, c.y))), c.want) << c.why;
  }
}

// A width of 0.4 at resolution 1 rounds to zero cells. The last case would need 2,000,000 cells a
// side, and that product overflows a 32-bit int, so the limit has to hold without relying on an
// int node count.
TEST(AStarGrid, ValuesItCannotBuildFromAreNamedInOneLineAndLeaveNoGrid) {
  struct Case {
    zt::Vec2 size;
    float resolution;
    const char* line;
  } cases[] = {
      {{10, 6}, 0, "AStarGrid on 'Grid': resolution must be a number above 0, got 0"},
      {{10, 6}, -1, "AStarGrid on 'Grid': resolution must be a number above 0, got -1"},
      {{0, 6}, 1, "AStarGrid on 'Grid': gridWorldSize must be above 0 in x and y, got (0, 6)"},
      {{0.4f, 6}, 1, "AStarGrid on 'Grid': gridWorldSize (0.4, 6) holds no whole cell of resolution 1"},
      {{1e6f, 1e6f},
       0.5f,
       "AStarGrid on 'Grid': gridWorldSize (1e+06, 1e+06) at resolution 0.5 makes more than 4194304 nodes"},
  };
  zt::test::TestEngine t(zt::test::fixtureAssets("story"), registerGameComponents);
  t.start("blank");
  for (auto& c : cases) {
    // Emptied for each case so that the comparison below also proves that exactly one line was
    // logged.
    t.logs.lines.clear();
    MadeGrid made = makeGrid(t, gridSpec(c.size, c.resolution));
    EXPECT_EQ(t.logs.lines, std::vector<std::string>{c.line});
    EXPECT_TRUE(made.grid->nodes.empty());
    // Without nodes there is nothing to clamp to, so a lookup gives null, and a path request has
    // to cope with that and return an empty path.
    EXPECT_EQ(made.grid->NodeFromWorldPoint({0, 0}), nullptr);
    EXPECT_TRUE(made.pathfinding->FindPath({0, 0}, {1, 1}).empty());
    made.destroy();
  }
}

// The single cell covers 3 to 5 on both axes. Start and goal both clamp to it, so they are the
// same node and the path is empty.
TEST(AStarGrid, AOneByOneGridMapsEveryPointToItsNodeAndFindsNoPath) {
  zt::test::TestEngine t(zt::test::fixtureAssets("story"), registerGameComponents);
  t.start("blank");
  MadeGrid made = makeGrid(t, gridSpec({2, 2}, 2, {4, 4}));
  ASSERT_EQ(made.grid->nodes.size(), 1u);
  for (zt::Vec3 p : {zt::Vec3(4, 4), zt::Vec3(-100, 3), zt::Vec3(5, 50), zt::Vec3(3.1f, 4.9f)}) {
    EXPECT_EQ(made.grid->NodeFromWorldPoint(p), &made.grid->nodes[0]);
    EXPECT_TRUE(made.pathfinding->FindPath(p, {100, 100}).empty());
  }
}

}  // namespace
}  // namespace storytest
