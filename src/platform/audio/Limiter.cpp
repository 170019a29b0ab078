/*
 * Scales each frame by a fixed headroom and a gain that drops at once on a peak and recovers
 * exponentially.
 */
#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace zt {

Limiter::Limiter(int sampleRate)
    : release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, sampleRate))))) {}

void Limiter::process(float* samples, size_t frames, int channels) {
  const size_t width = static_cast<size_t>(std::max(1, channels));
  for (size_t f = 0; f < frames; ++f) {
    float* frame = samples + f * width;
    float peak = 0;
    for (size_t c = 0; c < width; ++c) peak = std::max(peak, std::fabs(frame[c] * kHeadroom));
    // Recovery comes before the peak check, so the raised gain is still capped. A scaled peak of
    // 1.4 gives 0.95 / 1.4, about 0.68.
    gain_ += (1.0f - gain_) * release_;
    // Instant attack: the gain that keeps this very frame under the ceiling.
    if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
    for (size_t c = 0; c < width; ++c) frame[c] *= kHeadroom * gain_;
  }
}

}  // namespace zt
