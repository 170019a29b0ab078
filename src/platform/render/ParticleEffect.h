#pragma once
// A short burst of small coloured squares, played on request (a dash, a pick-up).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zt {

/// Throws `count` squares from the object's position when `play()` is called. Each flies in a
/// straight line for `life` seconds of game time, in a direction drawn within `spread` degrees
/// around `direction` and at a speed drawn from half to all of `speed`, both from the engine's
/// seeded random generator. Every square of a burst shows the same colour, blended from
/// `startColor` to `endColor` over its life. Particles live in world space: the burst stays where
/// it started when the object moves on. The video module draws them after the sprites.
///
/// Particles are worked out from the game clock when asked for, never stepped: the burst stands
/// still while the time scale is 0, and an effect with no live burst costs no work in any frame.
class ParticleEffect : public Component {
  ZT_COMPONENT(ParticleEffect)
 public:
  /// Squares per burst.
  int count = 12;
  /// Seconds of game time a burst lasts.
  float life = 0.5f;
  /// The fastest square's speed, world units per second; the slowest flies at half of it.
  float speed = 3;
  /// The middle of the spread, degrees counter-clockwise from the object's own right axis.
  float direction = 0;
  /// The width of the fan in degrees, centred on `direction`; 360 or more is a full circle.
  float spread = 360;
  /// The side of each square, world units.
  float size = 0.1f;
  /// The colour at the start of the burst and at its end, alpha included.
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};

  /// Starts a new burst at the object's world position (a burst still under way is replaced).
  /// Does nothing while the component is disabled, its object inactive, or `count` or `life` is 0.
  void play();
  /// Whether a burst is under way (fewer than `life` seconds of game time since it started).
  bool playing() const;
  /// Game seconds since the burst started (0 when none was played).
  float age() const;
  /// The squares of the last burst (count at its start); none before the first `play()`.
  size_t particleCount() const { return particles_.size(); }
  /// World position of square `index` now (the end of its flight once the burst is over).
  Vec2 particlePosition(size_t index) const;
  /// The colour the squares show now.
  Color currentColor() const;

  void describe(Fields& f) override;

 private:
  float clampedAge() const;
  Vec2 origin_;
  std::vector<Vec2> particles_;  // velocities; kept between bursts so a replay allocates nothing
  int64_t startTick_ = 0;
  float life_ = 0;  // the life of the burst under way, fixed when it started
};

}  // namespace zt
