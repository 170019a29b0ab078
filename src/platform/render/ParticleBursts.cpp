/*
 * Tracks running particle bursts: add lists an effect once, and afterInput prunes the list.
 */
#include "platform/render/ParticleBursts.h"

#include <algorithm>

#include "platform/render/ParticleEffect.h"

namespace zt {

void ParticleBursts::add(ParticleEffect& effect) {
  for (auto& listed : playing_)
    if (listed.get() == &effect) return;
  playing_.emplace_back(&effect);
}

void ParticleBursts::afterInput(Engine& /*engine*/) {
  if (playing_.empty()) return;
  // The null test comes first, so playing() is not called through a reference whose effect is
  // gone.
  playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                [](const Ref<ParticleEffect>& e) { return !e || !e->playing(); }),
                 playing_.end());
}

}  // namespace zt
