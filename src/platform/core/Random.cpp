/*
 * Expands one seed into four state words, which next then advances by one step per draw. Both
 * range and value draw through next, so the order and number of calls decide what later calls
 * return.
 */
#include "platform/core/Random.h"

namespace zt {
namespace {
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(uint64_t seed) {
  seed_ = seed;
  uint64_t z = seed;
  // The four words come from different z values through a reversible mix, so they differ and the
  // state is never all zero, where next would be stuck.
  for (auto& word : s_) {
    z += 0x9e3779b97f4a7c15ULL;
    uint64_t v = z;
    v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ULL;
    v = (v ^ (v >> 27)) * 0x94d049bb133111ebULL;
    word = v ^ (v >> 31);
  }
}

uint64_t Random::next() {
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits first, since the span from INT_MIN to INT_MAX does not fit an int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do {
    r = next();
  } while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is (2^24 - 1) / 2^24,
// still below 1.
float Random::value() { return static_cast<float>(next() >> 40) / static_cast<float>(1ULL << 24); }

}  // namespace zt
