#pragma once
// The clock of a window playing a script: game frames advance by the script's steps (1/60 s
// without clock lines), paced to real time, whatever the display's rate; drawing in between is
// placed by the real time gone since the last game frame, so motion stays smooth.
#include "app/FrameClock.h"

/// Game frame k is due once real time since the first display frame reaches the sum of the steps
/// of frames 1 to k (frame 0 at once), so each frame is shown for its own step. A display frame
/// runs every frame due, up to a quarter of a second of them: a machine too slow for the script
/// plays it slower rather than in bursts. Display frames are paced at the display's refresh rate.
class PlaybackFrameClock : public FrameClock {
 public:
  /// `refreshHz`: the display's rate; 0 or less (unknown) counts as 60.
  PlaybackFrameClock(StepsByFrame steps, int refreshHz);
  void beginDisplayFrame(double now) override;
  std::optional<ClockStep> nextFrame(int64_t frame) override;
  double drawAhead() const override;
  double nextDisplayFrameAt() const override;

 private:
  StepsByFrame steps_;
  double period_;
  std::optional<double> start_;
  double now_ = 0;     // real seconds since the first display frame
  double shown_ = -1;  // when the last game frame run was due (-1: none has run)
};
