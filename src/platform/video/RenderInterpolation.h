#pragma once
// Smooth motion on displays faster or slower than the physics tick: objects are drawn between
// where the last two ticks left them, never changing where they are.
#include <cstdint>
#include <unordered_map>

#include "platform/core/Math.h"

namespace zt {

class Engine;
class GameObject;

/// Remembers, per drawn object, its world position after the last two physics ticks and gives
/// the point between them that the time already gone into the next tick reaches
/// (GameClock::tickFraction). The picture runs one tick behind the game, the price of never
/// guessing ahead. It only reads positions: game logic and traces are the same with it or without.
///
/// An object is drawn exactly where it is when it is new, when it moved outside a tick (a reset,
/// a respawn, a scene's own placing), when it was not drawn in the tick before, and when its last
/// tick moved it further than any actor runs in one (a tunnel's wrap, a teleport).
class RenderInterpolation {
 public:
  /// Farther than this in one tick (world units) is a jump, drawn at once.
  static constexpr float kJump = 0.75f;
  /// A turn of more than this in one tick (degrees) is drawn at once too.
  static constexpr float kJumpDegrees = 45;

  /// Starts a frame: reads the engine's tick count and tick fraction, the fraction taken
  /// `aheadSeconds` of real time on (a picture drawn between two game frames).
  void beginFrame(Engine& engine, double aheadSeconds = 0);
  /// Where to draw `object` in this frame: its world position and, in `degrees`, its world
  /// rotation, both interpolated.
  Vec2 drawnPosition(const GameObject& object, float& degrees);
  /// Ends a frame: forgets the objects that were not drawn in it.
  void endFrame();

 private:
  struct Track {
    Vec2 previous;
    Vec2 current;
    float previousDegrees = 0;
    float currentDegrees = 0;
    int64_t tick = 0;    // the tick `current` was read after
    uint64_t frame = 0;  // the last frame that drew it
  };
  std::unordered_map<uint64_t, Track> tracks_;
  int64_t tick_ = 0;
  float alpha_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace zt
