#include "platform/physics/Tilemap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"

namespace zt {

namespace {

// A point far off any map (a scene may put objects anywhere a float reaches) still gets a cell:
// one beyond every map on the same side, with room left for the neighbours' arithmetic, never
// an overflowed int.
int cellIndex(float v) {
  constexpr float kFar = Tilemap::kFarCell;
  float f = std::floor(v);
  if (!(f > -kFar)) return -Tilemap::kFarCell;  // also a NaN
  if (f >= kFar) return Tilemap::kFarCell;
  return static_cast<int>(f);
}

}  // namespace

Vec2i Tilemap::worldToCell(Vec2 world) const {
  Vec2 local = world - gameObject().position().xy() - origin;
  float size = cellSize > 0 ? cellSize : 1;
  return {cellIndex(local.x / size), cellIndex(local.y / size)};
}

bool Tilemap::hasTile(Vec2i cell) const {
  if (cell.x < 0 || cell.y < 0 || cell.y >= height()) return false;
  const std::string& row = rows[rows.size() - 1 - static_cast<size_t>(cell.y)];
  if (cell.x >= static_cast<int>(row.size())) return false;
  return tiles.find(row[static_cast<size_t>(cell.x)]) != std::string::npos;
}

Vec2 Tilemap::cellCenter(Vec2i cell) const {
  Vec2 corner = gameObject().position().xy() + origin;
  return corner + Vec2(static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f) * cellSize;
}

int Tilemap::width() const {
  size_t widest = 0;
  for (auto& row : rows) widest = std::max(widest, row.size());
  return static_cast<int>(widest);
}

void Tilemap::describe(Fields& f) {
  f.value("rows", rows);
  f.value("tiles", tiles);
  f.value("origin", origin);
  f.value("cellSize", cellSize);
  f.enumeration("style", style, {"outline", "solid"});
  f.value("color", color);
}

}  // namespace zt
