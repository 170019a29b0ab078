// Tile layers: cells, and colliders that stop line casts exactly at tile edges.
#include <gtest/gtest.h>

#include "platform/physics/Physics2D.h"
#include "platform/physics/Tilemap.h"
#include "platform/physics/TilemapCollider2D.h"
#include "support/UiFixture.h"

namespace zt {
namespace {

// The fixture's tiles, bottom-left corner of cell (0,0) at world (-1,-1):
//   row 2: "0  "  cell (0,2) = [-1,0] x [1,2]
//   row 1: " 0 "  cell (1,1) = [0,1] x [0,1]
//   row 0: "00 "  cells (0,0) and (1,0)

TEST(Tilemap, WorldPointsToCellsAndTiles) {
  test::UiScene s("tiles");
  Tilemap* map = find("Walls")->get<Tilemap>();
  struct Case {
    Vec2 point;
    Vec2i cell;
    bool tile;
  };
  const Case cases[] = {
      {{-0.5f, -0.5f}, {0, 0}, true}, {{0, 0}, {1, 1}, true},         {{0.99f, 0.99f}, {1, 1}, true},
      {{-0.5f, 0.5f}, {0, 1}, false}, {{-1.5f, 0}, {-1, 1}, false},   {{1.5f, -0.5f}, {2, 0}, false},
      {{-0.5f, 1.5f}, {0, 2}, true},  {{-0.5f, 2.5f}, {0, 3}, false},
  };
  for (auto& c : cases) {
    Vec2i cell = map->worldToCell(c.point);
    EXPECT_EQ(cell, c.cell) << c.point.x << "," << c.point.y;
    EXPECT_EQ(map->hasTile(cell), c.tile) << c.point.x << "," << c.point.y;
  }
  EXPECT_EQ(map->cellCenter({1, 1}), Vec2(0.5f, 0.5f));
}

TEST(Tilemap, PointsFarOffTheMapGiveCellsFarOffOnTheirSide) {
  test::UiScene s("tiles");
  Tilemap* map = find("Walls")->get<Tilemap>();
  const float far = 1e21f;  // beyond any int, well within a float
  EXPECT_EQ(map->worldToCell({far, 0}), (Vec2i{Tilemap::kFarCell, 1}));
  EXPECT_EQ(map->worldToCell({0, -far}), (Vec2i{1, -Tilemap::kFarCell}));
  EXPECT_EQ(map->worldToCell({-far, far}), (Vec2i{-Tilemap::kFarCell, Tilemap::kFarCell}));
  EXPECT_FALSE(map->hasTile(map->worldToCell({far, far})));
}

TEST(Tilemap, ColliderBlocksLinecastsExactlyOnTileCells) {
  test::UiScene s("tiles");
  Collider2D* walls = find("Walls")->get<TilemapCollider2D>();
  struct Case {
    Vec2 from, to;
    bool hits;
  };
  const Case cases[] = {
      {{2.5f, 0.5f}, {1.05f, 0.5f}, false},    // ends 0.05 short of cell (1,1)'s right edge
      {{2.5f, 0.5f}, {0.95f, 0.5f}, true},     // crosses it
      {{0.5f, 0.5f}, {0.5f, 0.6f}, true},      // starts inside a tile
      {{-0.5f, 0.5f}, {-0.5f, 0.95f}, false},  // the empty cell (0,1) up to 0.05 below cell (0,2)
      {{-0.5f, 0.5f}, {-0.5f, 1.05f}, true},  {{1.5f, 1.5f}, {2.5f, -0.5f}, false},  // empty cells only
  };
  for (auto& c : cases) {
    Collider2D* hit = linecast(c.from, c.to);
    EXPECT_EQ(hit == walls, c.hits) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    if (!c.hits) {
      EXPECT_EQ(hit, nullptr);
    }
  }
}

}  // namespace
}  // namespace zt
