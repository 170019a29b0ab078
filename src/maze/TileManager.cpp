/*
 * Turns the text layout into a flat list of tiles, row by row from the top, and joins open
 * neighbours by pointers into that list. Each pair is joined from both sides when its later tile
 * is read, so one pass is enough. The two Index functions compute list positions from coordinates
 * and rely on the same row order.
 */
#include "maze/TileManager.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {
constexpr int32_t kWidth = 28;
constexpr int32_t kHeight = 31;
}  // namespace

TileManager::Tile::Tile(int32_t x_in, int32_t y_in)
    : x(x_in), y(y_in), occupied(false), adjacentCount(0), isIntersection(false) {}

const char* const TileManager::kLayout =
    "0000000000000000000000000000\n"
    "0111111111111001111111111110\n"
    "0100001000001001000001000010\n"
    "0100001000001111000001000010\n"
    "0100001000001001000001000010\n"
    "0111111111111001111111111110\n"
    "0100001001000000001001000010\n"
    "0100001001000000001001000010\n"
    "0111111001111001111001111110\n"
    "0001001000001001000001001000\n"
    "0001001000001001000001001000\n"
    "0111001111111111111111001110\n"
    "0100001001000000001001000010\n"
    "0100001001000000001001000010\n"
    "0111111001000000001001111110\n"
    "0100001001000000001001000010\n"
    "0100001001000000001001000010\n"
    "0111001001111111111001001110\n"
    "0001001001000000001001001000\n"
    "0001001001000000001001001000\n"
    "0111111111111111111111111110\n"
    "0100001000001001000001000010\n"
    "0100001000001001000001000010\n"
    "0111001111111001111111001110\n"
    "0001001001000000001001001000\n"
    "0001001001000000001001001000\n"
    "0111111001111001111001111110\n"
    "0100001000001001000001000010\n"
    "0100001000001001000001000010\n"
    "0111111111111111111111111110\n"
    "0000000000000000000000000000";

void TileManager::ReadTiles() {
  // Links are pointers into the list, so it must never grow past its first allocation.
  tiles.clear();
  tiles.reserve(static_cast<size_t>(kWidth * kHeight));
  std::string_view layout(kLayout);
  int32_t y = kHeight;
  while (!layout.empty()) {
    size_t end = layout.find('\n');
    std::string_view line = layout.substr(0, end);
    // The last line has no line break, so `end` is npos there; npos + 1 would wrap to 0 and read
    // the same line forever.
    layout = end == std::string_view::npos ? std::string_view() : layout.substr(end + 1);
    for (size_t i = 0; i < line.size(); ++i) {
      // Columns count from 1, so character i becomes x = i + 1. Each line must hold 28 characters,
      // because Index assumes that width.
      Tile tile(static_cast<int32_t>(i) + 1, y);
      bool open = line[i] == '1';
      if (!open) tile.occupied = true;
      tiles.push_back(tile);
      Tile& added = tiles.back();
      if (open && i > 0 && line[i - 1] == '1') {
        Tile& before = tiles[tiles.size() - 2];
        added.left = &before;
        before.right = &added;
        ++added.adjacentCount;
        ++before.adjacentCount;
      }
      // Rows 31 and 30 look at no row above: row 31 is all wall, so nothing is lost.
      if (open && y < kHeight - 1) {
        // One line length back from the tile just added: for (2, 29) at position 57 the list holds
        // 58 tiles, and 58 - 1 - 28 = 29 is (2, 30).
        Tile& above = tiles[tiles.size() - 1 - line.size()];
        if (!above.occupied) {
          above.down = &added;
          added.up = &above;
          ++above.adjacentCount;
          ++added.adjacentCount;
        }
      }
    }
    --y;
  }
  // Counts are final only now, since a tile gets its link downwards when the next row is read.
  // Tile (2, 26) has two links after its own row and becomes an intersection through the third, to
  // (2, 25).
  for (auto& tile : tiles) tile.isIntersection = tile.adjacentCount > 2;
}

// Tile (28, 1) gives 30 * 28 + 27 = 867, the last position; (0, 40) is clamped to (1, 31) and
// gives 0.
int32_t TileManager::Index(int32_t X, int32_t Y) const {
  X = std::clamp(X, 1, kWidth);
  Y = std::clamp(Y, 1, kHeight);
  return (kHeight - Y) * kWidth + (X - 1);
}

int32_t TileManager::Index(const Tile& tile) const { return (kHeight - tile.y) * kWidth + (tile.x - 1); }

float TileManager::distance(const Tile& tile1, const Tile& tile2) const {
  float dx = static_cast<float>(tile1.x - tile2.x);
  float dy = static_cast<float>(tile1.y - tile2.y);
  return std::sqrt(dx * dx + dy * dy);
}

void TileManager::onStart() { ReadTiles(); }
