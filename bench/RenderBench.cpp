// One frame of the classic scene "game" drawn by SDL's software renderer (the renderer headless
// screenshots use), onto outputs of three sizes: the reference screen, 720p and 1080p. The scene
// is in full play; the same frame is drawn over and over.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "GameScene.h"

#include "platform/render/SpriteAssets.h"
#include "platform/video/Renderer.h"
#include "platform/video/TextFont.h"

namespace {

void BM_RenderGameFrame(benchmark::State& state) {
  int width = static_cast<int>(state.range(0));
  int height = static_cast<int>(state.range(1));
  MovingFrames frames;
  frames.next();
  zt::Engine& engine = *frames.scene()->engine;
  std::string error;
  if (!zt::SpriteAssets::of(engine).loadSheets(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::optional<zt::TextFont> font = zt::TextFont::find(error);
  if (!font) {
    state.SkipWithError(error.c_str());
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* software = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!software) {
    state.SkipWithError(SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  {
    zt::Renderer renderer(software, font->file);
    zt::Viewport viewport = zt::fitViewport(width, height);
    for (auto _ : state) {
      renderer.drawFrame(engine, viewport);
      SDL_RenderFlush(software);
    }
  }
  SDL_DestroyRenderer(software);
  SDL_FreeSurface(surface);
  countFrames(state);
}
BENCHMARK(BM_RenderGameFrame)->Args({448, 704})->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// The anchor of the software frames' targets: filling a frame buffer of the same size once, the
// least any frame costs, measured in the same run so a slower or busier machine moves both.
void BM_FrameBufferMemset(benchmark::State& state) {
  std::vector<uint32_t> pixels(static_cast<size_t>(state.range(0) * state.range(1)));
  uint8_t value = 0;
  for (auto _ : state) {
    std::memset(pixels.data(), ++value, pixels.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameBufferMemset)->Args({1280, 720})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
