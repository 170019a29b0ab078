// The mix's last step: sounds that pile up past full scale come out under the ceiling, quiet ones
// pass with only the headroom taken off, and the gain comes back after a peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Limiter.h"

namespace zt {
namespace {

constexpr int kRate = 44100;

/// `seconds` of a stereo sine of amplitude `level` at 440 Hz.
std::vector<float> sine(float level, double seconds) {
  std::vector<float> out;
  for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) {
    float v = level * static_cast<float>(std::sin(2 * 3.14159265358979 * 440 * i / kRate));
    out.push_back(v);
    out.push_back(v);
  }
  return out;
}

float peak(const std::vector<float>& samples) {
  float p = 0;
  for (float s : samples) p = std::max(p, std::fabs(s));
  return p;
}

TEST(Limiter, FourLoudSoundsAtOnceStayUnderTheCeiling) {
  Limiter limiter(kRate);
  std::vector<float> mix = sine(4.0f, 0.5);  // four full-scale sounds added up
  limiter.process(mix.data(), mix.size() / 2, 2);
  EXPECT_LE(peak(mix), Limiter::kCeiling + 1e-6f);
  EXPECT_GT(peak(mix), Limiter::kCeiling * 0.9f) << "limited, not silenced";
}

TEST(Limiter, AQuietMixLosesOnlyTheHeadroom) {
  Limiter limiter(kRate);
  std::vector<float> mix = sine(0.5f, 0.2);
  std::vector<float> original = mix;
  limiter.process(mix.data(), mix.size() / 2, 2);
  for (size_t i = 0; i < mix.size(); ++i) ASSERT_FLOAT_EQ(mix[i], original[i] * Limiter::kHeadroom) << i;
  EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);
}

TEST(Limiter, TheGainComesBackAfterAPeak) {
  Limiter limiter(kRate);
  std::vector<float> loud = sine(3.0f, 0.05);
  limiter.process(loud.data(), loud.size() / 2, 2);
  EXPECT_LT(limiter.gain(), 0.5f);
  std::vector<float> quiet = sine(0.2f, 1.0);
  limiter.process(quiet.data(), quiet.size() / 2, 2);
  EXPECT_GT(limiter.gain(), 0.99f);
}

}  // namespace
}  // namespace zt
