// The classic scene "game" as shipped, headless: whole frames with the player and all four ghosts
// on the move, the same with the trace written, and the HUD's frame on a device whose stored
// high-score table has grown long.
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "GameScene.h"

#include "app/TraceWriter.h"
#include "maze/UIScript.h"
#include "platform/core/Log.h"

namespace {

/// The trace a `--trace` run writes: every frame record and every logged line, into a file in the
/// scene's data directory (a new file for every stretch, so it does not grow without end).
class TraceToFile {
 public:
  explicit TraceToFile(GameScene& scene) : trace_((scene.dataDir / "trace.jsonl").string()), engine_(*scene.engine) {
    previousSinks_ = zt::setLogSinks({[this](std::string_view line) { trace_.logLine(engine_.frame(), line); }});
    engine_.onFrameEnd = [this] { trace_.frameRecord(engine_); };
  }
  ~TraceToFile() {
    engine_.onFrameEnd = nullptr;
    zt::setLogSinks(std::move(previousSinks_));
  }
  TraceToFile(const TraceToFile&) = delete;
  TraceToFile& operator=(const TraceToFile&) = delete;

 private:
  TraceWriter trace_;
  zt::Engine& engine_;
  std::vector<zt::LogSink> previousSinks_;
};

/// Timed frames of every actor on the move, stretch after stretch; with `traced`, each stretch's
/// trace written as a `--trace` run writes it.
void allMovingFrames(benchmark::State& state, bool traced) {
  MovingFrames frames;
  frames.next();
  std::unique_ptr<TraceToFile> trace;
  if (traced) trace = std::make_unique<TraceToFile>(*frames.scene());
  for (auto _ : state) {
    if (frames.left() == 0) {
      state.PauseTiming();
      trace.reset();
      bool alike = frames.next();
      if (traced) trace = std::make_unique<TraceToFile>(*frames.scene());
      state.ResumeTiming();
      if (!alike) {
        state.SkipWithError("a replayed run went another way than its first run");
        break;
      }
    }
    frames.frame();
  }
  trace.reset();
  countFrames(state);
}

void BM_GameSceneFrameAllMoving(benchmark::State& state) { allMovingFrames(state, false); }
BENCHMARK(BM_GameSceneFrameAllMoving)->Unit(benchmark::kMicrosecond);

void BM_GameSceneFrameAllMovingTraced(benchmark::State& state) { allMovingFrames(state, true); }
BENCHMARK(BM_GameSceneFrameAllMovingTraced)->Unit(benchmark::kMicrosecond);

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
