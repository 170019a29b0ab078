#pragma once
// The classic scene "game" as shipped, in an engine of its own, for the benchmarks, and the
// trivial steering they play it with.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "StoredTable.h"

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"

/// The axis held from a frame on: a quarter turn every 90 frames (right, up, left, down), so the
/// player keeps running round the maze.
struct Steering {
  const char* axis;
  float value;
};

/// The steering of `frame`; only the one axis it names is off 0.
inline Steering steeringAt(int64_t frame) {
  static const Steering turns[] = {{"Horizontal", 1}, {"Vertical", 1}, {"Horizontal", -1}, {"Vertical", -1}};
  return turns[frame / 90 % 4];
}

/// A new empty data directory under the system's temporary one.
inline std::filesystem::path makeDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zantor-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

/// A fresh engine in its own data directory with "game" loaded; `tableRows` rows are stored in the
/// local high-score table first when above 0.
struct GameScene {
  explicit GameScene(uint64_t seed, int tableRows = 0) {
    dataDir = makeDataDir();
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

  /// One headless frame, the player steered by `steeringAt`.
  void frame() {
    Steering s = steeringAt(engine->frame());
    engine->input().setAxis("Horizontal", 0);
    engine->input().setAxis("Vertical", 0);
    engine->input().setAxis(s.axis, s.value);
    engine->runFrame();
    engine->input().beginFrame();
  }

  std::filesystem::path dataDir;
  std::unique_ptr<zt::Engine> engine;
};
