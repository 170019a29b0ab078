// Grid pathfinding on a 256 × 256 grid with a fifth of its cells walls, scattered at random: one
// search from corner to corner by the game's search and by the plain one it is held to, and
// whole headless frames of a scene where 100 A* pursuers hunt the player.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "story/AIMovement.h"
#include "story/AStarGrid.h"
#include "story/AStarPathfinding.h"
#include "story/LiteralAStar.h"

namespace {

constexpr int kSide = 256;
constexpr int kPursuers = 100;
const zt::Vec3 kPlayer(128.5f, 128.5f);

/// A scene "hunt" in its own asset folder: the wall layer, the grid with its search, the player
/// "veziv" in the middle and 100 pursuers spawned at most 24 cells from it across and up (and at
/// least 8 steps away), all within their range.
struct HuntScene {
  HuntScene() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zantor-astar-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "assets" / "scenes");
    std::filesystem::create_directories(root / "assets" / "config");
    std::ofstream(root / "assets" / "config" / "defaults.json") << "{}";
    std::ofstream(root / "assets" / "scenes" / "build.json") << R"({"scenes": ["hunt"]})";
    std::ofstream(root / "assets" / "scenes" / "hunt.json") << sceneText().dump();

    zt::EngineOptions options;
    options.assetDir = root / "assets";
    options.dataDir = root / "data";
    engine = std::make_unique<zt::Engine>(options, registerGameComponents);
    if (auto error = engine->startScene("hunt")) {
      std::fprintf(stderr, "%s\n", error->c_str());
      std::abort();
    }
    engine->runFrame();
    grid = zt::find("Grid")->get<AStarGrid>();
    pathfinding = zt::find("Grid")->get<AStarPathfinding>();
  }
  ~HuntScene() {
    engine.reset();
    std::filesystem::remove_all(root);
  }

  nlohmann::json sceneText() {
    zt::Random rng(7);
    std::vector<std::string> rows(kSide, std::string(kSide, ' '));  // top row first
    for (auto& row : rows)
      for (char& c : row) c = rng.value() < 0.2f ? '0' : ' ';
    // The corners, the player's cell and the pursuers' cells are kept open; (0, 0) is bottom left.
    auto open = [&](int x, int y) { rows[static_cast<size_t>(kSide - 1 - y)][static_cast<size_t>(x)] = ' '; };
    open(0, 0);
    open(kSide - 1, kSide - 1);
    open(static_cast<int>(kPlayer.x), static_cast<int>(kPlayer.y));
    nlohmann::json pursuers = nlohmann::json::array();
    for (int i = 0; i < kPursuers; ++i) {
      int x, y;
      do {
        x = rng.range(kSide / 2 - 24, kSide / 2 + 25);
        y = rng.range(kSide / 2 - 24, kSide / 2 + 25);
      } while (std::abs(x - kSide / 2) + std::abs(y - kSide / 2) < 8);
      open(x, y);
      pursuers.push_back(
          {{"name", "Hunter " + std::to_string(i)},
           {"tag", "Enemy"},
           {"components",
            {{{"type", "AIMovement"}, {"speed", 3}, {"spawn", {x + 0.5, y + 0.5}}, {"aggroRange", 40}}}}});
    }
    return {{"objects",
             {{{"name", "Walls"}, {"components", {{{"type", "Tilemap"}, {"rows", rows}}}}},
              {{"name", "Grid"},
               {"position", {kSide / 2, kSide / 2}},
               {"components",
                {{{"type", "AStarGrid"},
                  {"collidableMap", "@Walls#Tilemap"},
                  {"gridWorldSize", {kSide, kSide}},
                  {"resolution", 1}},
                 {{"type", "AStarPathfinding"}, {"grid", "@Grid#AStarGrid"}}}},
               {"children", pursuers}},
              {{"name", "veziv"}, {"position", {kPlayer.x, kPlayer.y}}}}}};
  }

  std::filesystem::path root;
  std::unique_ptr<zt::Engine> engine;
  AStarGrid* grid = nullptr;
  AStarPathfinding* pathfinding = nullptr;
};

const zt::Vec3 kCorner(0.5f, 0.5f), kFarCorner(kSide - 0.5f, kSide - 0.5f);

template <bool kPlain>
void BM_SearchCornerToCorner(benchmark::State& state) {
  HuntScene scene;
  scene.grid->allowDiagonals = state.range(0) != 0;
  size_t length = 0;
  for (auto _ : state) {
    std::vector<Node*> path = kPlain ? story_test::literalFindPath(*scene.pathfinding, kCorner, kFarCorner)
                                     : scene.pathfinding->FindPath(kCorner, kFarCorner);
    length = path.size();
    benchmark::DoNotOptimize(path.data());
  }
  if (length == 0) state.SkipWithError("the corners are not connected");
  state.counters["path"] = static_cast<double>(length);
}
BENCHMARK(BM_SearchCornerToCorner<false>)
    ->Name("BM_SearchCornerToCorner/fast")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchCornerToCorner<true>)
    ->Name("BM_SearchCornerToCorner/plain")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_FrameOfHundredPursuers(benchmark::State& state) {
  HuntScene scene;
  std::vector<AIMovement*> pursuers = zt::findComponents<AIMovement>();
  for (auto _ : state) {
    // Every timed frame starts with each pursuer on its spawn point, none next to the player.
    state.PauseTiming();
    for (AIMovement* p : pursuers) p->gameObject().setPosition(p->spawn);
    state.ResumeTiming();
    scene.engine->runFrame();
  }
  size_t chasing = 0;
  for (AIMovement* p : pursuers) chasing += !p->path.empty();
  if (chasing != pursuers.size()) state.SkipWithError("not every pursuer found a path to the player");
  state.counters["pursuers"] = static_cast<double>(pursuers.size());
}
BENCHMARK(BM_FrameOfHundredPursuers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
