// How a frame's cost grows with the number of actors: the classic scene with 4, 40, 100 and 400
// moving ghosts. The bench builds the scene from the shipped one: each added ghost is a copy of
// one of the four (so it keeps that ghost's rules), placed on an open tile of the maze spread
// over the whole board. The player is steered as in the shipped-scene bench, but its collider is
// switched off, so that nobody is caught and every frame is one of everybody moving.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "GameScene.h"

#include "maze/TileManager.h"
#include "platform/physics/Physics2D.h"
#include "platform/scene/Clone.h"

namespace {

const char* const kGhosts[] = {"blinky", "pinky", "inky", "clyde"};

/// The centres of the maze's open tiles, top row first, from the scene's own maze (built here: its
/// start hook, which builds the same again, has not run yet).
std::vector<zt::Vec2> openTiles() {
  std::vector<zt::Vec2> out;
  auto* maze = zt::findComponent<TileManager>();
  if (!maze) return out;
  if (maze->tiles.empty()) maze->ReadTiles();
  for (const TileManager::Tile& tile : maze->tiles)
    if (!tile.occupied) out.emplace_back(static_cast<float>(tile.x), static_cast<float>(tile.y));
  return out;
}

/// Adds ghosts until the scene holds `ghosts`; false when the scene is not as expected.
bool populate(GameScene& scene, int ghosts) {
  zt::GameObject* player = zt::find("chomper");
  auto* collider = player ? player->get<zt::Collider2D>() : nullptr;
  if (!collider) return false;
  collider->setEnabled(false);
  std::vector<zt::Vec2> tiles = openTiles();
  if (ghosts > 4 && tiles.empty()) return false;
  for (int i = 4; i < ghosts; ++i) {
    zt::GameObject* original = zt::find(kGhosts[i % 4]);
    if (!original) return false;
    zt::GameObject* copy = zt::cloneObject(*original, nullptr);
    if (!copy) return false;
    // A step coprime to the tile count visits the tiles in a scattered order.
    zt::Vec2 at = tiles[static_cast<size_t>(i) * 97 % tiles.size()];
    copy->setPosition(zt::Vec3(at.x, at.y, 0));
  }
  return static_cast<int>(scene.engine->world().findComponents<GhostMove>().size()) == ghosts;
}

void BM_FrameWithGhosts(benchmark::State& state) {
  int ghosts = static_cast<int>(state.range(0));
  GameScene scene(1);
  if (!populate(scene, ghosts)) {
    state.SkipWithError("the shipped scene is not as this bench expects");
    return;
  }
  // The last of the four leaves the house about twelve seconds in.
  for (int i = 0; i < 3600 && !scene.allMoving(); ++i) scene.frame();
  if (!scene.allMoving()) {
    state.SkipWithError("the ghosts never all came out");
    return;
  }
  for (auto _ : state) scene.frame();
  if (!scene.allMoving()) state.SkipWithError("a ghost went back to waiting during the timed frames");
  state.counters["ghosts"] = ghosts;
  countFrames(state);
}
BENCHMARK(BM_FrameWithGhosts)->Arg(4)->Arg(40)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
