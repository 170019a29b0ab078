#pragma once
// The story fixtures (tests/fixtures/story): the "arena" scene, a 10 × 6 grid with one wall column
// at x = 4 from y = 1 to 4, its pursuer "Hunter" (spawn (1.5, 0.5), range 5, 3 units per second)
// and a plain player object "veziv"; and grids made at run time in the empty scene "blank".
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/physics/Tilemap.h"
#include "story/AIMovement.h"
#include "story/AStarGrid.h"
#include "story/AStarPathfinding.h"
#include "support/TestEngine.h"

namespace storytest {

/// An engine on the story fixtures with `scene` loaded and its first frame run.
struct StoryScene {
  explicit StoryScene(const std::string& scene = "arena", bool debugDraw = false)
      : t(zt::test::fixtureAssets("story"), registerGameComponents, 1, debugDraw) {
    t.start(scene);
    t.frames(1);
  }
  zt::GameObject& obj(const std::string& name) { return zt::test::objectNamed(name); }
  AStarGrid& grid() { return *obj("Grid").get<AStarGrid>(); }
  AStarPathfinding& pathfinding() { return *obj("Grid").get<AStarPathfinding>(); }
  AIMovement& hunter() { return *obj("Hunter").get<AIMovement>(); }
  zt::GameObject& player() { return obj("veziv"); }
  /// The centre of node [x, y] of the grid.
  zt::Vec3 centre(int x, int y) { return grid().WorldPointFromNode(grid().nodeAt(x, y)); }
  void frames(int n = 1) { t.frames(n); }

  zt::test::TestEngine t;
};

/// A grid and its wall layer, made at run time.
struct GridSpec {
  zt::Vec3 position;    ///< the grid object's position
  zt::Vec2 size{1, 1};  ///< gridWorldSize
  float resolution = 1;
  bool diagonals = false;
  bool drawPath = false;
  std::vector<std::string> rows;  ///< the wall layer, top row first, '0' a tile
  zt::Vec2 tileOrigin;            ///< bottom-left corner of the layer's cell (0, 0), in the world
  float tileSize = 1;
};

/// A grid of `size` at `resolution` placed at `position`, over the wall rows `rows` (cell (0, 0)'s
/// corner at the world origin, cells of 1).
inline GridSpec gridSpec(zt::Vec2 size, float resolution, zt::Vec3 position = {}, std::vector<std::string> rows = {}) {
  GridSpec spec;
  spec.size = size;
  spec.resolution = resolution;
  spec.position = position;
  spec.rows = std::move(rows);
  return spec;
}

/// The objects `makeGrid` made.
struct MadeGrid {
  zt::GameObject* object;
  zt::GameObject* walls;
  AStarGrid* grid;
  AStarPathfinding* pathfinding;
  /// Destroys both objects (they go at the end of the next frame).
  void destroy() const {
    zt::destroy(*object);
    zt::destroy(*walls);
  }
};

/// Makes a wall layer and a grid object with `AStarGrid` and `AStarPathfinding` from `spec`, then
/// runs a frame so the grid builds itself in its on-start hook.
inline MadeGrid makeGrid(zt::test::TestEngine& t, const GridSpec& spec) {
  zt::GameObject& walls = zt::createObject("Walls");
  auto& map = walls.add<zt::Tilemap>();
  map.rows = spec.rows;
  map.origin = spec.tileOrigin;
  map.cellSize = spec.tileSize;
  zt::GameObject& object = zt::createObject("Grid");
  object.setPosition(spec.position);
  auto& grid = object.add<AStarGrid>();
  grid.collidableMap = &map;
  grid.gridWorldSize = spec.size;
  grid.resolution = spec.resolution;
  grid.allowDiagonals = spec.diagonals;
  auto& pathfinding = object.add<AStarPathfinding>();
  pathfinding.grid = &grid;
  pathfinding.drawPath = spec.drawPath;
  zt::Engine::current().runCreateHooks(walls);
  zt::Engine::current().runCreateHooks(object);
  t.frames(1);
  return {&object, &walls, &grid, &pathfinding};
}

/// The grid positions of the nodes of a path, "(x,y)" each, for readable failures.
inline std::vector<std::string> cells(const std::vector<Node*>& path) {
  std::vector<std::string> out;
  for (const Node* n : path) out.push_back("(" + std::to_string(n->posX) + "," + std::to_string(n->posY) + ")");
  return out;
}

}  // namespace storytest
