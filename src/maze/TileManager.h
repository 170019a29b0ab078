#pragma once
// The classic maze as a grid of 28 x 31 tiles: walls, links between open neighbours and
// intersections, built once from the fixed layout. Tile (x, y) has its centre at the point (x, y).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

class TileManager : public zt::Component {
  ZT_COMPONENT(TileManager)
 public:
  /// One tile of the maze.
  class Tile {
   public:
    Tile(int32_t x_in, int32_t y_in);
    int32_t x;              ///< column, 1 to 28
    int32_t y;              ///< row, 1 to 31, 31 the top row
    bool occupied;          ///< a wall tile
    int32_t adjacentCount;  ///< number of links (0 to 4)
    bool isIntersection;    ///< three or more links
    Tile* left = nullptr;   ///< the linked open tile at (x - 1, y), or none
    Tile* right = nullptr;  ///< the linked open tile at (x + 1, y), or none
    Tile* up = nullptr;     ///< the linked open tile at (x, y + 1), or none
    Tile* down = nullptr;   ///< the linked open tile at (x, y - 1), or none
  };

  /// The maze layout: 31 lines of 28 characters, top row first; "1" is open, anything else wall.
  static const char* const kLayout;

  /// All 868 tiles in row order from the top row (y = 31) down, each row from x = 1 to 28. The
  /// list object lives as long as the component and is never replaced, so others may keep a
  /// pointer to it before it is filled.
  std::vector<Tile> tiles;

  /// Builds `tiles` from the layout (once, from the on-start hook).
  void ReadTiles();
  /// The list position of tile (X, Y); coordinates outside the maze are clamped to its border.
  int32_t Index(int32_t X, int32_t Y) const;
  /// The list position of a tile, from its own coordinates (not clamped).
  int32_t Index(const Tile& tile) const;
  /// Straight-line distance between two tiles' coordinates, in single precision.
  float distance(const Tile& tile1, const Tile& tile2) const;

  void onStart() override;
};
