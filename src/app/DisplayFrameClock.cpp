#include "app/DisplayFrameClock.h"

#include <algorithm>
#include <cmath>

namespace {
// A display frame this much early still counts as on time: vsync jitter, not a display that runs
// faster than it says.
constexpr double kEarlySeconds = 0.001;
}  // namespace

DisplayFrameClock::DisplayFrameClock(int refreshHz) : hz_(refreshHz > 0 ? refreshHz : 60) {}

void DisplayFrameClock::beginDisplayFrame(double now) {
  const double period = 1.0 / hz_;
  // The first frame stands for one period: there is no frame before it to measure from.
  owed_ += started_ ? now - last_ : period;
  started_ = true;
  last_ = now;
  int64_t periods = std::max<int64_t>(1, std::llround(owed_ * hz_));
  const int64_t most = static_cast<int64_t>(std::floor(ClockStep::kMostSeconds * hz_));
  if (periods > most) {
    periods = most;
    owed_ = 0;
  } else {
    owed_ -= static_cast<double>(periods) * period;
  }
  step_ = ClockStep(periods, hz_);
  due_ = true;
}

std::optional<ClockStep> DisplayFrameClock::nextFrame(int64_t) {
  if (!due_) return std::nullopt;
  due_ = false;
  return step_;
}

double DisplayFrameClock::nextDisplayFrameAt() const {
  const double period = 1.0 / hz_;
  return last_ + period - owed_ - std::min(kEarlySeconds, period / 4);
}
