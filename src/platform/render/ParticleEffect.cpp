/*
 * Stores a burst as an origin, a start tick and one velocity per square, then derives age,
 * positions and colour from the engine clock on request. play() fixes the motion and the life, so
 * editing those fields leaves a running burst alone, while the colours are read live.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/ParticleBursts.h"

namespace zt {

void ParticleEffect::play() {
  // Written as !(life > 0) so that NaN is rejected too.
  if (!isActiveAndEnabled() || count <= 0 || !(life > 0)) return;
  Engine& engine = Engine::current();
  float worldDegrees;
  origin_ = gameObject().position(worldDegrees).xy();
  startTick_ = engine.clock().ticks();
  life_ = life;
  float fan = spread >= 360 ? 360 : (spread > 0 ? spread : 0);
  float middle = worldDegrees + direction;
  Random& random = engine.random();
  particles_.resize(static_cast<size_t>(count));
  for (auto& velocity : particles_) {
    // With middle 90, fan 60 and a draw of 0.25, the square flies at 90 - 15 = 75 degrees.
    float degrees = middle + (random.value() - 0.5f) * fan;
    float pace = speed * (0.5f + 0.5f * random.value());
    velocity = unitAtDegrees(degrees) * pace;
  }
  if (auto* bursts = engine.system<ParticleBursts>()) bursts->add(*this);
}

float ParticleEffect::age() const {
  if (particles_.empty()) return 0;
  Engine* engine = Engine::currentOrNull();
  if (!engine) return 0;
  // Ticks are subtracted as integers and scaled in double; only the small result is narrowed to
  // float.
  return static_cast<float>(static_cast<double>(engine->clock().ticks() - startTick_) * GameClock::kStep);
}

float ParticleEffect::clampedAge() const { return std::min(age(), life_); }

bool ParticleEffect::playing() const { return !particles_.empty() && age() < life_; }

Vec2 ParticleEffect::particlePosition(size_t index) const {
  if (index >= particles_.size()) return origin_;
  return origin_ + particles_[index] * clampedAge();
}

Color ParticleEffect::currentColor() const {
  // Before the first play() life_ is 0, so t is 1 and endColor results without dividing by zero.
  float t = life_ > 0 ? clampedAge() / life_ : 1;
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  return {mix(startColor.r, endColor.r), mix(startColor.g, endColor.g), mix(startColor.b, endColor.b),
          mix(startColor.a, endColor.a)};
}

void ParticleEffect::describe(Fields& f) {
  f.value("count", count);
  f.value("life", life);
  f.value("speed", speed);
  f.value("direction", direction);
  f.value("spread", spread);
  f.value("size", size);
  f.value("startColor", startColor);
  f.value("endColor", endColor);
  f.method("play", [this] { play(); });
}

}  // namespace zt
