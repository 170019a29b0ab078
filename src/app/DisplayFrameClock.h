#pragma once
// The clock of a window played with the devices: every display frame runs one game frame, whose
// step is the real time since the last one, snapped to whole refresh periods of the display.
#include "app/FrameClock.h"

/// Steps of whole refresh periods (k / refresh s). Real time not yet given to the game clock is
/// carried to the next frame, so the game clock follows real time to within half a period, while a
/// steady display gives one step for the whole run (a recording keeps one clock line for it). A
/// stall longer than ClockStep::kMostSeconds gives that much and is otherwise dropped, not replayed
/// as a burst. Display frames that come early (no vsync) wait until a period is due.
class DisplayFrameClock : public FrameClock {
 public:
  /// `refreshHz`: the display's rate; 0 or less (unknown) counts as 60.
  explicit DisplayFrameClock(int refreshHz);
  void beginDisplayFrame(double now) override;
  std::optional<ClockStep> nextFrame(int64_t frame) override;
  double nextDisplayFrameAt() const override;

  /// Real seconds not yet given to the game clock (negative: the game clock is ahead).
  double owed() const { return owed_; }

 private:
  int hz_;
  bool started_ = false;
  bool due_ = false;
  double last_ = 0;
  double owed_ = 0;
  ClockStep step_;
};
