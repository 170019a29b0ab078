#pragma once
// Plays frames while a web request or an SDK answer is on its way: one frame, then a short sleep,
// until the condition holds. The frame bound only keeps a broken case from hanging the suite.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/Engine.h"

namespace zt::test {

/// Runs frames of the current engine until `done()` holds (checked after each); returns whether it did.
inline bool runFramesUntil(Engine& engine, const std::function<bool()>& done, int maxFrames = 10000) {
  for (int i = 0; i < maxFrames; ++i) {
    engine.runFrame();
    engine.input().beginFrame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace zt::test
