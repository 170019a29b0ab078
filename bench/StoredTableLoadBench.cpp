// Starting the classic scene "game" on a device whose stored high-score table holds a few rows or
// a hundred thousand: the engine reads the stored settings and the scene's table component reads
// the table. Time, and the C++ heap held at the peak of the load and after it.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "GameScene.h"
#include "StoredTable.h"

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "screens/highscoreTable.h"

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;

void BM_LoadGameSceneWithStoredTable(benchmark::State& state) {
  std::filesystem::path dataDir = makeDataDir();
  {
    zt::StoredSettings settings(dataDir);
    settings.setString("highscoreTable", storedTableText(static_cast<int>(state.range(0))));
    settings.save();
    settings.flush();
  }
  zt::EngineOptions options;
  options.dataDir = dataDir;
  double peakBytes = 0, keptBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The table component's class-wide copy of the last engine's table would otherwise be freed
    // inside the next load and hide that much of its memory.
    highscoreTable::resetStatics();
    size_t before = allocation_counter::inUse();
    state.ResumeTiming();
    allocation_counter::resetPeak();
    auto engine = std::make_unique<zt::Engine>(options, registerGameComponents);
    if (auto error = engine->startScene("game")) {
      state.SkipWithError(error->c_str());
      break;
    }
    state.PauseTiming();
    peakBytes += static_cast<double>(allocation_counter::peak() - before);
    keptBytes += static_cast<double>(allocation_counter::inUse() - before);
    engine.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dataDir);
  state.counters["peak_MB"] = benchmark::Counter(peakBytes / kMegabyte, benchmark::Counter::kAvgIterations);
  state.counters["kept_MB"] = benchmark::Counter(keptBytes / kMegabyte, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadGameSceneWithStoredTable)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
