// The classic scene "game" as shipped, headless: whole frames with the player and all four ghosts
// on the move, and the HUD's frame on a device whose stored high-score table has grown long.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "StoredTable.h"

#include "GameComponents.h"
#include "ghosts/GhostMove.h"
#include "maze/GameManager.h"
#include "maze/UIScript.h"
#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"

namespace {

const char* const kGhosts[] = {"blinky", "pinky", "inky", "clyde"};

/// A fresh engine in its own data directory with "game" loaded; `tableRows` rows are stored in the
/// local high-score table first when above 0.
struct GameScene {
  explicit GameScene(uint64_t seed, int tableRows = 0) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zantor-bench-XXXXXX").string();
    dataDir = ::mkdtemp(pattern.data());
    zt::EngineOptions options;
    options.dataDir = dataDir;
    options.seed = seed;
    engine = std::make_unique<zt::Engine>(options, registerGameComponents);
    if (tableRows > 0) zt::storedSettings().setString("highscoreTable", storedTableText(tableRows));
    if (auto error = engine->startScene("game")) {
      std::fprintf(stderr, "%s\n", error->c_str());
      std::abort();
    }
  }
  ~GameScene() {
    engine.reset();
    std::filesystem::remove_all(dataDir);
  }

  /// One headless frame, the player steered round the maze by turning every second and a half.
  void frame() {
    static const char* const axes[] = {"Horizontal", "Vertical", "Horizontal", "Vertical"};
    static const float values[] = {1, 1, -1, -1};
    int turn = static_cast<int>(engine->frame() / 90 % 4);
    engine->input().setAxis("Horizontal", 0);
    engine->input().setAxis("Vertical", 0);
    engine->input().setAxis(axes[turn], values[turn]);
    engine->runFrame();
    engine->input().beginFrame();
  }

  /// In play with every ghost out of its waiting place.
  bool allMoving() const {
    if (GameManager::gameState != GameManager::GameState::Game) return false;
    for (const char* name : kGhosts) {
      zt::GameObject* ghost = zt::find(name);
      if (!ghost || ghost->get<GhostMove>()->currentState() == GhostMove::State::Wait) return false;
    }
    return true;
  }

  std::filesystem::path dataDir;
  std::unique_ptr<zt::Engine> engine;
};

/// A scene whose actors are all moving: runs from the start until the last ghost has left the
/// house, starting over with another seed when the player is caught first.
std::unique_ptr<GameScene> sceneInFullPlay(uint64_t& seed) {
  while (true) {
    auto scene = std::make_unique<GameScene>(seed++);
    for (int i = 0; i < 3600 && GameManager::gameState != GameManager::GameState::Dead; ++i) {
      scene->frame();
      if (scene->allMoving()) return scene;
    }
  }
}

void BM_GameSceneFrameAllMoving(benchmark::State& state) {
  uint64_t seed = 1;
  std::unique_ptr<GameScene> scene = sceneInFullPlay(seed);
  for (auto _ : state) {
    scene->frame();
    if (!scene->allMoving()) {
      // A life was lost (or the run is over): only frames with everybody moving are timed.
      state.PauseTiming();
      scene.reset();
      scene = sceneInFullPlay(seed);
      state.ResumeTiming();
    }
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameSceneFrameAllMoving)->Unit(benchmark::kMicrosecond);

void BM_HudFrame(benchmark::State& state) {
  GameScene scene(1, static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) scene.frame();
  UIScript* hud = zt::findComponent<UIScript>();
  if (!hud) {
    state.SkipWithError("the scene has no HUD");
    return;
  }
  for (auto _ : state) hud->frameTick();
}
BENCHMARK(BM_HudFrame)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
