#pragma once
// The engine's seeded random generator: the same seed gives the same sequence on every machine.
#include <cstdint>

namespace zt {

/// xoshiro256** seeded through splitmix64; no library distribution is used, so results never
/// depend on the standard library's implementation.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }

  /// Restarts the sequence from `seed`.
  void reseed(uint64_t seed);
  /// The seed the current sequence started from.
  uint64_t seed() const { return seed_; }
  /// A uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  /// A uniform float in [0, 1).
  float value();

 private:
  uint64_t next();
  uint64_t seed_ = 0;
  uint64_t s_[4] = {};
};

}  // namespace zt
