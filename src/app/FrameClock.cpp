/*
 * Gives each headless display frame one game frame, then nothing.
 */
#include "app/FrameClock.h"

std::optional<ClockStep> HeadlessFrameClock::nextFrame(int64_t frame) {
  if (!due_) return std::nullopt;
  due_ = false;
  return steps_(frame);
}
