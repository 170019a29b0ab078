#pragma once
// Game time counted in whole physics ticks of 1/60 s, so it never drifts.
#include <cstdint>

namespace zt {

/// Seconds since start, the frame's delta and the time scale.
class GameClock {
 public:
  /// The fixed physics step in seconds.
  static constexpr double kStep = 1.0 / 60.0;

  /// Game seconds since start (whole ticks converted).
  double time() const { return static_cast<double>(ticks_) * kStep; }
  /// Game seconds that passed in this frame (0 while the time scale is 0).
  float deltaTime() const { return static_cast<float>(frameTicks_ * kStep); }
  /// Whole physics ticks since start.
  int64_t ticks() const { return ticks_; }
  /// The scale of game time against real time; 0 stops game time, physics ticks and waits.
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

  /// Starts a frame that lasted `realSeconds`; returns how many physics ticks it runs.
  int beginFrame(double realSeconds);
  /// How far game time has gone into the next physics tick, 0 (none of it) to under 1: the
  /// share of a tick carried over to the next frame. Drawing may place things that far between
  /// the last two ticks; game logic never reads it.
  double tickFraction() const { return accumulator_ / kStep; }
  /// The tick fraction `realSeconds` of real time after this frame, before the next frame runs
  /// (a picture drawn between two game frames), at most 1: the next tick is not known yet.
  double tickFractionAfter(double realSeconds) const;
  /// Counts one physics tick as done.
  void advanceTick() { ++ticks_; }

 private:
  int64_t ticks_ = 0;
  int64_t frameTicks_ = 0;
  double accumulator_ = 0;
  float timeScale_ = 1;
};

}  // namespace zt
