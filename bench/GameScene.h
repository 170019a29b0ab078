#pragma once
// The classic scene "game" as shipped, in an engine of its own, for the benchmarks, the trivial
// steering they play it with, and the stretches of a seeded run in which every actor is on the move.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "StoredTable.h"

#include "GameComponents.h"
#include "ghosts/GhostMove.h"
#include "maze/GameManager.h"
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

/// Frames per second of the timed frames: `iterations` over the seconds they took (CPU time, so a
/// busy machine's stolen time does not count).
inline void countFrames(benchmark::State& state) {
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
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
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  /// One headless frame, the player steered by `steeringAt`.
  void frame() {
    Steering s = steeringAt(engine->frame());
    engine->input().setAxis("Horizontal", 0);
    engine->input().setAxis("Vertical", 0);
    engine->input().setAxis(s.axis, s.value);
    engine->runFrame();
    engine->input().beginFrame();
  }

  /// In play with every ghost of the scene (however many there are) out of its waiting place.
  bool allMoving() const {
    if (GameManager::gameState != GameManager::GameState::Game) return false;
    for (GhostMove* ghost : engine->world().findComponents<GhostMove>())
      if (ghost->currentState() == GhostMove::State::Wait) return false;
    return true;
  }

  std::filesystem::path dataDir;
  std::unique_ptr<zt::Engine> engine;
};

/// The frames of one seeded run of the shipped scene in which every actor is on the move: after
/// `start` frames all are out, and they stay out for the `length` frames that follow.
struct MovingStretch {
  uint64_t seed = 0;
  int64_t start = 0;
  int64_t length = 0;
};

/// The first stretch of a run with `seed` (length 0 when the player is caught before the last
/// ghost is out). Runs are deterministic, so a replay of the same seed goes through the same
/// frames; found stretches are kept for the rest of the process.
inline MovingStretch movingStretchOf(uint64_t seed) {
  static std::map<uint64_t, MovingStretch> found;
  if (auto it = found.find(seed); it != found.end()) return it->second;
  MovingStretch stretch{seed, 0, 0};
  GameScene scene(seed);
  for (int i = 0; i < 3600 && GameManager::gameState != GameManager::GameState::Dead; ++i) {
    scene.frame();
    if (scene.allMoving()) {
      stretch.start = scene.engine->frame();
      break;
    }
  }
  if (stretch.start > 0) {
    // Ten minutes of play at most: a player who is never caught must not hold the bench forever.
    while (stretch.length < 36000) {
      scene.frame();
      if (!scene.allMoving()) break;
      ++stretch.length;
    }
  }
  found[seed] = stretch;
  return stretch;
}

/// Plays through the runs of successive seeds, handing out only frames in which every actor is
/// on the move. The frames before a stretch, and the search for it, happen in `next`, which the
/// benchmarks call with their timing paused; no check runs between the timed frames.
class MovingFrames {
 public:
  /// The scene of the stretch under way (none before the first `next`).
  GameScene* scene() const { return scene_.get(); }
  /// Frames left in the stretch under way.
  int64_t left() const { return left_; }
  /// One timed frame of the stretch.
  void frame() {
    scene_->frame();
    --left_;
  }
  /// Moves on to the next stretch: the scene is made anew and played up to its start. Returns
  /// false when the stretch just finished did not end with everybody moving (a replay that went
  /// another way than the search, which would make the figures meaningless).
  bool next() {
    bool replayedAlike = !scene_ || scene_->allMoving();
    scene_.reset();
    MovingStretch stretch;
    do {
      stretch = movingStretchOf(seed_++);
    } while (stretch.length == 0);
    scene_ = std::make_unique<GameScene>(stretch.seed);
    while (scene_->engine->frame() < stretch.start) scene_->frame();
    left_ = stretch.length;
    return replayedAlike && scene_->allMoving();
  }

 private:
  uint64_t seed_ = 1;
  std::unique_ptr<GameScene> scene_;
  int64_t left_ = 0;
};
