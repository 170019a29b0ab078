#pragma once
// The last step of the mix: headroom, then a peak limiter, so sounds that play at once never clip.
#include <cstddef>

namespace zt {

/// Scales a float mix down by a fixed headroom and, where a peak would still pass the ceiling,
/// turns the gain down at once (no sample ever goes over) and lets it come back over about a
/// tenth of a second. One gain for all channels of a sample frame, so stereo stays in place.
class Limiter {
 public:
  /// The fixed gain before limiting, about -3 dB: one sound at full scale plays unlimited.
  static constexpr float kHeadroom = 0.7f;
  /// No output sample is louder than this (full scale is 1).
  static constexpr float kCeiling = 0.95f;
  /// Seconds the gain takes to come most of the way back after a peak.
  static constexpr float kReleaseSeconds = 0.12f;

  /// A limiter for a stream of `sampleRate` frames per second.
  explicit Limiter(int sampleRate);

  /// Limits `frames` interleaved frames of `channels` samples in place.
  void process(float* samples, size_t frames, int channels);
  /// The limiting gain now (1: not limiting).
  float gain() const { return gain_; }

 private:
  float gain_ = 1;
  float release_;
};

}  // namespace zt
