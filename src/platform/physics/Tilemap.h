#pragma once
// A tile layer written as rows of characters.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zt {

/// A grid of cells, some of which hold a tile. Cell (0,0) is the bottom-left cell; x counts
/// columns to the right and y rows upwards.
class Tilemap final : public Component {
  ZT_COMPONENT(Tilemap)
 public:
  /// How walls are drawn.
  enum class Style { Outline, Solid };

  /// The grid, top row first; a cell holds a tile when its character is one of `tiles`.
  std::vector<std::string> rows;
  /// The characters that stand for a tile.
  std::string tiles = "0";
  /// The bottom-left corner of cell (0,0), relative to the object's position (so it is the world
  /// point when the object sits at the origin).
  Vec2 origin;
  /// The side of a cell in world units.
  float cellSize = 1;
  /// Outline: lines along the edges that face empty cells (arcade maze look); solid: filled cells.
  Style style = Style::Outline;
  /// The colour of the walls.
  Color color{0.13f, 0.13f, 1.0f, 1.0f};

  /// How far from the map's origin a cell index goes, either way: points beyond get this one.
  static constexpr int kFarCell = 1 << 30;

  /// The cell that holds a world point (points on a shared edge belong to the upper/right cell).
  /// Points farther than `kFarCell` cells away give the cell `kFarCell` cells away on their side.
  Vec2i worldToCell(Vec2 world) const;
  /// Whether the cell lies on the grid and holds a tile.
  bool hasTile(Vec2i cell) const;
  /// The world point at the centre of a cell.
  Vec2 cellCenter(Vec2i cell) const;
  /// The number of columns (the longest row) and rows.
  int width() const;
  int height() const { return static_cast<int>(rows.size()); }

  void describe(Fields& f) override;
};

}  // namespace zt
