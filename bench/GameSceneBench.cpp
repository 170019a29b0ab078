// The classic scene "game" as shipped, headless: whole frames with the player and all four ghosts
// on the move, and the HUD's frame on a device whose stored high-score table has grown long.
#include <memory>

#include <benchmark/benchmark.h>

#include "GameScene.h"

#include "ghosts/GhostMove.h"
#include "maze/GameManager.h"
#include "maze/UIScript.h"

namespace {

const char* const kGhosts[] = {"blinky", "pinky", "inky", "clyde"};

/// In play with every ghost out of its waiting place.
bool allMoving() {
  if (GameManager::gameState != GameManager::GameState::Game) return false;
  for (const char* name : kGhosts) {
    zt::GameObject* ghost = zt::find(name);
    if (!ghost || ghost->get<GhostMove>()->currentState() == GhostMove::State::Wait) return false;
  }
  return true;
}

/// A scene whose actors are all moving: runs from the start until the last ghost has left the
/// house, starting over with another seed when the player is caught first.
std::unique_ptr<GameScene> sceneInFullPlay(uint64_t& seed) {
  while (true) {
    auto scene = std::make_unique<GameScene>(seed++);
    for (int i = 0; i < 3600 && GameManager::gameState != GameManager::GameState::Dead; ++i) {
      scene->frame();
      if (allMoving()) return scene;
    }
  }
}

void BM_GameSceneFrameAllMoving(benchmark::State& state) {
  uint64_t seed = 1;
  std::unique_ptr<GameScene> scene = sceneInFullPlay(seed);
  for (auto _ : state) {
    scene->frame();
    if (!allMoving()) {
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
