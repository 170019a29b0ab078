#include "platform/core/GameClock.h"

#include <algorithm>
#include <cmath>

namespace zt {

int GameClock::beginFrame(double realSeconds) {
  frameTicks_ = 0;
  // A long stall (a dragged window, a breakpoint) must not be replayed as a burst of ticks.
  double real = std::clamp(realSeconds, 0.0, 0.25);
  accumulator_ += real * timeScale_;
  // The small tolerance keeps a headless frame of exactly 1/60 s at exactly one tick.
  int due = static_cast<int>(std::floor(accumulator_ / kStep + 1e-6));
  accumulator_ = std::max(0.0, accumulator_ - due * kStep);
  frameTicks_ = due;
  return due;
}

double GameClock::tickFractionAfter(double realSeconds) const {
  return std::min(1.0, (accumulator_ + std::max(0.0, realSeconds) * timeScale_) / kStep);
}

}  // namespace zt
