#include "app/PlaybackFrameClock.h"

#include <algorithm>

namespace {
// As DisplayFrameClock: a display frame this much early is on time.
constexpr double kEarlySeconds = 0.001;
}  // namespace

PlaybackFrameClock::PlaybackFrameClock(StepsByFrame steps, int refreshHz)
    : steps_(std::move(steps)), period_(1.0 / (refreshHz > 0 ? refreshHz : 60)) {}

void PlaybackFrameClock::beginDisplayFrame(double now) {
  if (!start_) start_ = now;
  now_ = now - *start_;
  // Further behind than the longest step: the lag beyond it is let go.
  double behind = now_ - shown_ - ClockStep::kMostSeconds;
  if (shown_ >= 0 && behind > 0) {
    *start_ += behind;
    now_ -= behind;
  }
}

std::optional<ClockStep> PlaybackFrameClock::nextFrame(int64_t frame) {
  ClockStep step = steps_(frame);
  double due = shown_ < 0 ? 0 : shown_ + step.seconds();
  if (due > now_) return std::nullopt;
  shown_ = due;
  return step;
}

double PlaybackFrameClock::drawAhead() const { return std::max(0.0, now_ - shown_); }

double PlaybackFrameClock::nextDisplayFrameAt() const {
  return (start_ ? *start_ : 0) + now_ + period_ - std::min(kEarlySeconds, period_ / 4);
}
