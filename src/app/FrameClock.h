#pragma once
// When frames run and how far the game clock goes in each: everything a frame takes from time.
// The loop asks at each display frame (a window's vsync, a browser's animation frame, or at once
// when headless) which game frames are due and draws once after them; a recording keeps the steps
// given, so a replay feeds the same ones and the game runs the same.
#include <cstdint>
#include <functional>
#include <optional>

#include "app/ClockStep.h"

/// The step of each game frame, by frame number (a script's clock lines, a forced pattern).
using StepsByFrame = std::function<ClockStep(int64_t frame)>;

/// The source of frame timing.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  /// A display frame begins at `now`, in seconds of a steady clock whose start does not matter.
  virtual void beginDisplayFrame(double now) = 0;
  /// The step of game frame `frame` when it is due in this display frame, else nothing. Each step
  /// handed out is a frame the caller runs; it asks again after it, until nothing comes.
  virtual std::optional<ClockStep> nextFrame(int64_t frame) = 0;
  /// Real seconds the picture is ahead of the last game frame: drawing places things that much
  /// further between their last two ticks (0 where every display frame runs a game frame).
  virtual double drawAhead() const { return 0; }
  /// The earliest the next display frame should begin (seconds of `now`'s clock): a loop whose
  /// display does not hold it back (no vsync) waits until then; animation frames need not.
  virtual double nextDisplayFrameAt() const = 0;
};

/// Headless: one game frame per display frame, each with the step `steps` gives it (one tick
/// unless a script says otherwise), and no waiting.
class HeadlessFrameClock : public FrameClock {
 public:
  explicit HeadlessFrameClock(StepsByFrame steps) : steps_(std::move(steps)) {}
  void beginDisplayFrame(double) override { due_ = true; }
  std::optional<ClockStep> nextFrame(int64_t frame) override;
  double nextDisplayFrameAt() const override { return 0; }

 private:
  StepsByFrame steps_;
  bool due_ = false;
};
