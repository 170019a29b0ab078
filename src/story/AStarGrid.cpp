/*
 * Turns the scene's size and resolution into an array of square cells sampled from a tilemap, and
 * converts between world points and those cells. Start-up checks the values first, then derives
 * the counts and half-cell offset, then samples. A failed check leaves no nodes, which world-point
 * lookups answer with null. Searches and lookups share the one node array and its column-by-column
 * layout.
 */
#include "story/AStarGrid.h"

#include <cmath>
#include <sstream>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/physics/Tilemap.h"
#include "platform/render/DebugDraw.h"

namespace {

// Cell counts and lookups send halves to the even integer (the default floating-point rounding):
// 2.5 cells make 2 and 3.5 make 4.
double roundHalfEven(double v) { return std::nearbyint(v); }

std::string number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// A fraction of the covered width or height, held to 0..1 (a point that is not a number counts as 0).
float clampUnit(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

}  // namespace

void AStarGrid::describe(zt::Fields& f) {
  f.ref("collidableMap", collidableMap);
  f.value("gridWorldSize", gridWorldSize);
  f.value("resolution", resolution);
  f.value("allowDiagonals", allowDiagonals);
  f.value("showGrid", showGrid);
}

// The resolution is tested before anything is divided by it, and the cell counts are held as
// doubles so that a huge size is compared with the limit before any conversion to int.
std::string AStarGrid::problem() const {
  const float w = gridWorldSize.x, h = gridWorldSize.y, r = resolution;
  if (!(std::isfinite(r) && r > 0)) return "resolution must be a number above 0, got " + number(r);
  if (!(std::isfinite(w) && w > 0 && std::isfinite(h) && h > 0))
    return "gridWorldSize must be above 0 in x and y, got (" + number(w) + ", " + number(h) + ")";
  const double columns = roundHalfEven(w / r), rows = roundHalfEven(h / r);
  // Half a cell or less rounds to none: a width of 0.5 at resolution 1 gives 0 columns and is
  // refused, while 0.6 gives 1.
  if (columns < 1 || rows < 1)
    return "gridWorldSize (" + number(w) + ", " + number(h) + ") holds no whole cell of resolution " + number(r);
  if (columns * rows > static_cast<double>(kMaxNodes))
    return "gridWorldSize (" + number(w) + ", " + number(h) + ") at resolution " + number(r) + " makes more than " +
           std::to_string(kMaxNodes) + " nodes";
  if (!collidableMap) return "collidableMap is not set to a Tilemap";
  return {};
}

void AStarGrid::onStart() {
  if (std::string fault = problem(); !fault.empty()) {
    zt::log("AStarGrid on '" + gameObject().path() + "': " + fault);
    nodes.clear();
    gridX = gridY = 0;
    return;
  }
  // The same division and rounding as in problem(), so these are the counts that passed its limit
  // and they fit an int.
  gridX = static_cast<int>(roundHalfEven(gridWorldSize.x / resolution));
  gridY = static_cast<int>(roundHalfEven(gridWorldSize.y / resolution));
  offset = resolution * 0.5f;
  BuildGrid();
}

void AStarGrid::BuildGrid() {
  // Counted before the early return, so a build that ends with no nodes still tells holders that
  // their pointers are out of date.
  ++builds_;
  nodes.clear();
  const zt::Tilemap* map = collidableMap.get();
  if (!map || gridX <= 0 || gridY <= 0) return;
  nodes.reserve(static_cast<size_t>(gridX) * static_cast<size_t>(gridY));
  const zt::Vec3 p = gameObject().position();
  // The lower left corner of the covered area. With the object at (0, 0), size 4 by 4 and
  // resolution 1 it is (-2, -2), and node [0, 0] is sampled at (-1.5, -1.5).
  const zt::Vec2 corner(p.x - gridWorldSize.x * 0.5f, p.y - gridWorldSize.y * 0.5f);
  // Rows must run inside columns: this puts node [x, y] at the entry where nodeAt looks for it.
  for (int x = 0; x < gridX; ++x)
    for (int y = 0; y < gridY; ++y) {
      zt::Vec2 sample =
          corner + zt::Vec2(resolution * static_cast<float>(x) + offset, resolution * static_cast<float>(y) + offset);
      nodes.emplace_back(map->hasTile(map->worldToCell(sample)), x, y);
    }
}

std::vector<Node*> AStarGrid::GetNeighboringNodes(const Node& node) {
  std::vector<Node*> out;
  forEachNeighbor(node, [&out](Node& n, int) { out.push_back(&n); });
  return out;
}

Node* AStarGrid::NodeFromWorldPoint(zt::Vec3 worldPos) {
  if (nodes.empty()) return nullptr;
  const zt::Vec3 d = worldPos - gameObject().position();
  const float px = clampUnit(d.x / gridWorldSize.x + 0.5f);
  const float py = clampUnit(d.y / gridWorldSize.y + 0.5f);
  // The fraction is spread over gridX - 1 steps, so the left edge gives column 0 and the right
  // edge the last one. With 10 columns the middle gives 0.5 × 9 = 4.5, which rounds to 4.
  const int column = static_cast<int>(roundHalfEven(px * static_cast<float>(gridX - 1)));
  const int row = static_cast<int>(roundHalfEven(py * static_cast<float>(gridY - 1)));
  return &nodeAt(column, row);
}

// Works from the object's present position, so moving the object shifts these points while the
// solid flags stay as sampled.
zt::Vec3 AStarGrid::WorldPointFromNode(const Node& node) const {
  const zt::Vec3 p = gameObject().position();
  return {p.x - gridWorldSize.x * 0.5f + resolution * (static_cast<float>(node.posX) + 0.5f),
          p.y - gridWorldSize.y * 0.5f + resolution * (static_cast<float>(node.posY) + 0.5f), p.z};
}

void AStarGrid::onDebugDraw() {
  if (!showGrid) return;
  const zt::Color solid{1, 1, 0, 1}, open{1, 1, 1, 1};
  for (const Node& n : nodes)
    zt::debugDrawBox(WorldPointFromNode(n).xy(), {resolution, resolution}, n.isSolid ? solid : open);
}
