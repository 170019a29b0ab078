#pragma once
// The game's engine as a harness needs it: the shipped assets and the game's components, a
// scratch data directory of its own and a silent log, all gone with it.
#include "GameComponents.h"
#include "harness/FuzzHarness.h"
#include "harness/QuietLog.h"
#include "platform/core/Engine.h"

namespace fuzzing {

/// An engine for one input.
struct HarnessEngine {
  QuietLog quiet;
  ScratchDir data;
  zt::Engine engine{options(data), registerGameComponents};

 private:
  static zt::EngineOptions options(const ScratchDir& dir) {
    zt::EngineOptions o;
    o.dataDir = dir.path();
    return o;
  }
};

}  // namespace fuzzing
