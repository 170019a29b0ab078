// The local high-score table on a long-used device: the HUD asks for highest() every frame, and
// each finished run records one row.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "StoredTable.h"

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "screens/highscoreTable.h"

namespace {

/// An engine whose stored table holds `rows` rows, and a table component on "Game Manager".
struct LongTable {
  explicit LongTable(int rows) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zantor-bench-XXXXXX").string();
    dataDir = ::mkdtemp(pattern.data());
    zt::EngineOptions options;
    options.dataDir = dataDir;
    engine = std::make_unique<zt::Engine>(options, registerGameComponents);
    zt::storedSettings().setString("highscoreTable", storedTableText(rows));
    zt::GameObject& manager = zt::createObject("Game Manager");
    table = &manager.add<highscoreTable>();
    engine->runCreateHooks(manager);
  }
  ~LongTable() {
    engine.reset();
    std::filesystem::remove_all(dataDir);
  }
  std::filesystem::path dataDir;
  std::unique_ptr<zt::Engine> engine;
  highscoreTable* table = nullptr;
};

void BM_HighestPerFrame(benchmark::State& state) {
  LongTable t(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(t.table->highest());
}
BENCHMARK(BM_HighestPerFrame)->Arg(1000)->Arg(100000);

// What the main thread spends on recording a finished run; the stored settings are written to
// disk by their own thread, whose work is waited for outside the timing so it does not compete.
void BM_RecordOneRun(benchmark::State& state) {
  LongTable t(static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    t.table->AddHighscoreEntry(n++ % 5000, "bench");
    state.PauseTiming();
    zt::storedSettings().flush();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RecordOneRun)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The anchor of the recording's target: one copy of the stored table's text, which a recording
// must at least read once, measured in the same run so a slower or busier machine moves both.
void BM_CopyStoredText(benchmark::State& state) {
  const std::string text = storedTableText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyStoredText)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
