// The maze grid built from the fixed layout: counts, links, intersections, positions, distances.
#include <gtest/gtest.h>

#include "maze/TileManager.h"

namespace {

class TileManagerGrid : public ::testing::Test {
 protected:
  void SetUp() override { grid.ReadTiles(); }
  const TileManager::Tile& at(int x, int y) const { return grid.tiles[static_cast<size_t>(grid.Index(x, y))]; }
  TileManager grid;
};

TEST_F(TileManagerGrid, LayoutFacts) {
  ASSERT_EQ(grid.tiles.size(), 868u);
  int open = 0, threeWay = 0;
  std::vector<std::pair<int, int>> fourWay;
  for (size_t i = 0; i < grid.tiles.size(); ++i) {
    const auto& t = grid.tiles[i];
    EXPECT_EQ(grid.Index(t), static_cast<int>(i));
    bool border = t.x == 1 || t.x == 28 || t.y == 1 || t.y == 31;
    if (border) {
      EXPECT_TRUE(t.occupied) << t.x << "," << t.y;
    }
    if (t.occupied) {
      EXPECT_EQ(t.adjacentCount, 0);
      EXPECT_FALSE(t.isIntersection);
      EXPECT_TRUE(!t.left && !t.right && !t.up && !t.down);
      continue;
    }
    ++open;
    // Every open tile has at least two ways out: the maze has no dead ends.
    EXPECT_GE(t.adjacentCount, 2) << t.x << "," << t.y;
    EXPECT_EQ(t.isIntersection, t.adjacentCount >= 3);
    EXPECT_EQ(t.adjacentCount, (t.left != nullptr) + (t.right != nullptr) + (t.up != nullptr) + (t.down != nullptr));
    // Links are symmetric and join direct neighbours only.
    if (t.right) {
      EXPECT_TRUE(t.right->left == &t && t.right->x == t.x + 1 && t.right->y == t.y);
    }
    if (t.left) {
      EXPECT_TRUE(t.left->right == &t && t.left->x == t.x - 1 && t.left->y == t.y);
    }
    if (t.up) {
      EXPECT_TRUE(t.up->down == &t && t.up->x == t.x && t.up->y == t.y + 1);
    }
    if (t.down) {
      EXPECT_TRUE(t.down->up == &t && t.down->x == t.x && t.down->y == t.y - 1);
    }
    if (t.adjacentCount == 3) ++threeWay;
    if (t.adjacentCount == 4) fourWay.emplace_back(t.x, t.y);
  }
  EXPECT_EQ(open, 330);
  EXPECT_EQ(threeWay, 42);
  std::vector<std::pair<int, int>> expectedFour = {{7, 26}, {22, 26}, {7, 11}, {22, 11}};
  EXPECT_EQ(fourWay, expectedFour);
}

TEST_F(TileManagerGrid, NamedTiles) {
  struct Case {
    int x, y;
    bool occupied;
    int links;
    bool intersection;
    bool left, right, up, down;
  } cases[] = {
      {15, 11, false, 2, false, true, true, false, false},  // the player's start
      {15, 20, false, 2, false, true, true, false, false},  // blinky's start
      {7, 11, false, 4, true, true, true, true, true},
      {2, 2, false, 2, false, false, true, true, false},  // a corner
      {1, 2, true, 0, false, false, false, false, false},
      // A wall whose left neighbour in the line is open gets no link.
      {3, 29, true, 0, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    const auto& t = at(c.x, c.y);
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(t.x, c.x);
    EXPECT_EQ(t.y, c.y);
    EXPECT_EQ(t.occupied, c.occupied);
    EXPECT_EQ(t.adjacentCount, c.links);
    EXPECT_EQ(t.isIntersection, c.intersection);
    EXPECT_EQ(t.left != nullptr, c.left);
    EXPECT_EQ(t.right != nullptr, c.right);
    EXPECT_EQ(t.up != nullptr, c.up);
    EXPECT_EQ(t.down != nullptr, c.down);
  }
  // (2, 29) is open and its right neighbour (3, 29) a wall: the link stops at the wall.
  EXPECT_FALSE(at(2, 29).occupied);
  EXPECT_EQ(at(2, 29).right, nullptr);
}

TEST_F(TileManagerGrid, IndexClampsToTheBorder) {
  struct Case {
    int x, y, index;
  } cases[] = {
      {1, 31, 0}, {28, 1, 867}, {15, 11, 574}, {0, 2, 812}, {29, 32, 27}, {-5, -5, 840}, {28, 40, 27},
  };
  for (const auto& c : cases) EXPECT_EQ(grid.Index(c.x, c.y), c.index) << c.x << "," << c.y;
  EXPECT_EQ(grid.tiles.front().x, 1);
  EXPECT_EQ(grid.tiles.front().y, 31);
  EXPECT_EQ(grid.tiles.back().x, 28);
  EXPECT_EQ(grid.tiles.back().y, 1);
}

TEST_F(TileManagerGrid, DistanceIsStraightLine) {
  EXPECT_FLOAT_EQ(grid.distance(at(1, 1), at(4, 5)), 5.0f);
  EXPECT_FLOAT_EQ(grid.distance(at(4, 5), at(1, 1)), 5.0f);
  // Walls between are ignored: (2, 2) to (2, 30) is 28 however the corridors run.
  EXPECT_FLOAT_EQ(grid.distance(at(2, 2), at(2, 30)), 28.0f);
  EXPECT_FLOAT_EQ(grid.distance(at(7, 11), at(7, 11)), 0.0f);
}

}  // namespace
