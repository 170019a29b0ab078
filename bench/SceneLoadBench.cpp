// A scene load as a player meets it: the frame in which a requested scene loads (the old scene's
// objects go, the new ones are built, their hooks run) and that frame drawn by SDL's software
// renderer, as a browser draws it in the same task. Every scene of the build, each in an engine
// that has already loaded every scene once, as a player going from level to level has; the
// first load of a fresh engine separately, for the scenes a run starts with.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "GameScene.h"

#include "platform/render/SpriteAssets.h"
#include "platform/video/Renderer.h"
#include "platform/video/TextFont.h"

namespace {

const char* const kScenes[] = {"menu",   "game",   "level_selector", "level1", "level2",
                               "level3", "level4", "level5",         "level6"};

/// An engine with its own data directory and a software renderer drawing 448 × 704 frames.
class LoadingEngine {
 public:
  explicit LoadingEngine(std::string& error) : dataDir_(makeDataDir()) {
    zt::EngineOptions options;
    options.dataDir = dataDir_;
    options.seed = 1;
    engine_ = std::make_unique<zt::Engine>(options, registerGameComponents);
    std::optional<zt::TextFont> font = zt::TextFont::find(error);
    if (!font || !zt::SpriteAssets::of(*engine_).loadSheets(error)) return;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 448, 704, 32, SDL_PIXELFORMAT_RGBA32);
    software_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!software_) {
      error = SDL_GetError();
      return;
    }
    renderer_ = std::make_unique<zt::Renderer>(software_, font->file);
    if (auto failed = engine_->startScene("menu")) error = *failed;
  }
  ~LoadingEngine() {
    renderer_.reset();
    engine_.reset();
    if (software_) SDL_DestroyRenderer(software_);
    if (surface_) SDL_FreeSurface(surface_);
    std::filesystem::remove_all(dataDir_);
  }
  LoadingEngine(const LoadingEngine&) = delete;
  LoadingEngine& operator=(const LoadingEngine&) = delete;

  /// The frame that loads `scene`, drawn; false when the scene failed to load.
  bool load(const std::string& scene) {
    engine_->requestScene(scene);
    engine_->runFrame();
    engine_->input().beginFrame();
    renderer_->drawFrame(*engine_, zt::Viewport{});
    SDL_RenderFlush(software_);
    return !engine_->sceneError() && engine_->activeSceneName() == scene;
  }

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<zt::Engine> engine_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* software_ = nullptr;
  std::unique_ptr<zt::Renderer> renderer_;
};

void BM_SceneLoad(benchmark::State& state) {
  const std::string scene = kScenes[state.range(0)];
  state.SetLabel(scene);
  std::string error;
  LoadingEngine engine(error);
  for (const char* each : kScenes)
    if (error.empty() && !engine.load(each)) error = std::string("cannot load ") + each;
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state)
    if (!engine.load(scene)) {
      state.SkipWithError("the scene did not load");
      break;
    }
}
BENCHMARK(BM_SceneLoad)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// The first load in a fresh engine, which also reads the sprite sheets and templates and makes
// every texture for the first time. The engine's making is not timed.
void BM_FirstSceneLoad(benchmark::State& state) {
  const std::string scene = kScenes[state.range(0)];
  state.SetLabel(scene);
  for (auto _ : state) {
    state.PauseTiming();
    std::string error;
    auto engine = std::make_unique<LoadingEngine>(error);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.ResumeTiming();
    if (!engine->load(scene)) {
      state.SkipWithError("the scene did not load");
      break;
    }
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstSceneLoad)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
