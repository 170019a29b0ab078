#pragma once
// A display whose frame pacing a test chooses: ZANTOR_FRAME_PACING replaces the window's frame
// deltas with a pattern of steps while everything else (events, drawing) stays the real window's.
// Tests use it to play and record at 60, 120 or 144 Hz, or an uneven rate, on any X server.
#include <optional>
#include <string>
#include <vector>

#include "app/FrameClock.h"

/// One game frame per display frame; frame k's step is the pattern's step k (the pattern
/// repeats), and the next display frame begins no earlier than that step after this one.
class ForcedFrameClock : public FrameClock {
 public:
  /// The environment variable; its value is the pattern, steps as clock lines write them,
  /// separated by commas: "1/144", or "1/60,1/144,1/30,0.021".
  static constexpr const char* kVariable = "ZANTOR_FRAME_PACING";
  /// The pattern the environment asks for: nothing when the variable is unset or empty, else
  /// the steps, or (with `error` one line naming the variable) nothing for a bad value.
  static std::optional<std::vector<ClockStep>> fromEnvironment(std::string& error);

  explicit ForcedFrameClock(std::vector<ClockStep> pattern) : pattern_(std::move(pattern)) {}
  void beginDisplayFrame(double now) override;
  std::optional<ClockStep> nextFrame(int64_t frame) override;
  double nextDisplayFrameAt() const override { return last_ + step_.seconds(); }

 private:
  std::vector<ClockStep> pattern_;
  size_t next_ = 0;
  bool due_ = false;
  double last_ = 0;
  ClockStep step_;
};
