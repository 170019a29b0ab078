#pragma once
// The particle bursts under way, so that drawing visits only them.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace zt {

class ParticleEffect;

/// The engine system (added by addPlatformSystems) that lists the particle effects with a burst
/// under way. An effect joins when it plays and leaves once its burst is over or it is destroyed;
/// with no burst alive the list is empty and nothing in the frame looks at any effect.
class ParticleBursts : public EngineSystem {
 public:
  /// Lists an effect that has just started a burst (listed once however often it plays).
  void add(ParticleEffect& effect);
  /// The effects listed, in the order they first played; some may have finished in this frame.
  const std::vector<Ref<ParticleEffect>>& playing() const { return playing_; }
  /// Drops the effects whose burst is over or which were destroyed.
  void afterInput(Engine& engine) override;

 private:
  std::vector<Ref<ParticleEffect>> playing_;
};

}  // namespace zt
