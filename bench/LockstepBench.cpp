// Lock-step play through a pipe against plain headless frames: the same classic scene, seed and
// steering. The bot is as trivial as a bot gets: it sends the steering when it changes, then
// "step" (or "step 10"), and reads up to the frames' records; the cost of one frame's record is
// timed on its own.
#include <sched.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "GameScene.h"
#include "app/TraceWriter.h"
#include "support/PipedProcess.h"

namespace {

// Both runs start over after this many frames, so both time the same stretch of a game.
constexpr int64_t kFramesPerGame = 1800;
constexpr uint64_t kSeed = 1;

void BM_PlainHeadlessFrame(benchmark::State& state) {
  // The first frame loads the scene: it is left out, here as through the pipe.
  auto scene = std::make_unique<GameScene>(kSeed);
  scene->frame();
  for (auto _ : state) {
    scene->frame();
    if (scene->engine->frame() == kFramesPerGame) {
      state.PauseTiming();
      scene.reset();  // one engine at a time
      scene = std::make_unique<GameScene>(kSeed);
      scene->frame();
      state.ResumeTiming();
    }
  }
  countFrames(state);
}
BENCHMARK(BM_PlainHeadlessFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FrameRecord(benchmark::State& state) {
  GameScene scene(kSeed);
  for (int i = 0; i < 600; ++i) scene.frame();
  for (auto _ : state) benchmark::DoNotOptimize(traceFrameRecord(*scene.engine));
}
BENCHMARK(BM_FrameRecord)->Unit(benchmark::kMicrosecond);

/// `zantor --headless --lockstep` on the classic scene, driven a step at a time.
class LockstepGame {
 public:
  LockstepGame()
      : data_(makeDataDir()),
        game_({ZANTOR_BINARY, "--headless", "--lockstep", "--scene", "game", "--seed", std::to_string(kSeed),
               "--data-dir", data_.string()}) {}
  ~LockstepGame() {
    game_.closeInput();
    game_.wait();
    std::filesystem::remove_all(data_);
  }

  /// Sends the steering when it changes and "step K", then reads the K frames' records; false when
  /// they do not all come back. K divides 90, so the steering changes only between steps.
  bool step(int64_t frames) {
    std::string lines;
    if (frame_ % 90 == 0) {
      Steering s = steeringAt(frame_);
      lines = std::string("axis Horizontal 0\naxis Vertical 0\naxis ") + s.axis + " " +
              std::to_string(static_cast<int>(s.value)) + "\n";
    }
    lines += "step " + std::to_string(frames) + "\n";
    if (!game_.send(lines)) return false;
    // Logged lines come as records of their own before a frame's record, which has a "time".
    for (std::string line; frames > 0 && game_.readLine(line);) {
      if (line.find("\"time\":") == std::string::npos) continue;
      ++frame_;
      --frames;
    }
    return frames == 0;
  }
  int64_t frames() const { return frame_; }

 private:
  std::filesystem::path data_;
  zt::test::PipedProcess game_;
  int64_t frame_ = 0;
};

/// Keeps this process, and the children it starts, on the processor it runs on while alive.
class OnOneProcessor {
 public:
  OnOneProcessor() {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OnOneProcessor() { sched_setaffinity(0, sizeof before_, &before_); }

 private:
  cpu_set_t before_;
};

// Arguments: frames per step (1: a bot that decides every frame; 10: one that decides now and
// then, as the classic bot does once a tile), and whether the bot and the game share a processor
// (1) or may run on any (0), where every round trip wakes the other process on another processor.
void BM_LockstepThroughAPipe(benchmark::State& state) {
  const int64_t framesPerStep = state.range(0);
  std::optional<OnOneProcessor> pinned;
  if (state.range(1)) pinned.emplace();
  // A new game's first step waits for the program to start and load the scene: it is left out.
  auto start = [&] {
    auto game = std::make_unique<LockstepGame>();
    return game->step(framesPerStep) ? std::move(game) : nullptr;
  };
  auto game = start();
  for (auto _ : state) {
    if (!game || !game->step(framesPerStep)) {
      state.SkipWithError("the game stopped answering");
      return;
    }
    if (game->frames() == kFramesPerGame) {
      state.PauseTiming();
      game.reset();
      game = start();
      state.ResumeTiming();
    }
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * framesPerStep), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LockstepThroughAPipe)
    ->ArgsProduct({{1, 10}, {0, 1}})
    ->ArgNames({"frames_per_step", "one_processor"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
