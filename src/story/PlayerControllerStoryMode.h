#pragma once
// The story player "veziv": the classic player's tile-to-tile steps (a shorter free-step cast, no
// stick dead zone, every step at 0.1 units a tick) plus a dash several units ahead with an effect
// and a cooldown, and a death sequence that stops the level's pursuers and traps.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Template.h"

namespace zt {
class Joystick;
class ParticleEffect;
}  // namespace zt
class GameGUINavigationStory;
class GameManagerStoryMode;

class PlayerControllerStoryMode : public zt::Component {
  ZT_COMPONENT(PlayerControllerStoryMode)
 public:
  /// Score pop-up templates: entry k - 1 is shown for the k-th ghost of a streak.
  struct PointSprites {
    std::vector<zt::TemplateRef> pointSprites;
  };

  zt::Ref<zt::Joystick> joystick;          ///< the movement stick
  zt::Ref<zt::Joystick> button;            ///< the dash stick: any horizontal value but 0 asks for a dash
  float speed = 0.1f;                      ///< distance moved towards the destination per physics tick
  float dashCooldown = 1;                  ///< seconds between dashes
  float dashSpeed = 0.3f;                  ///< distance moved per physics tick during a dash
  float dashDistance = 3;                  ///< dash length limit in world units
  zt::Ref<zt::ParticleEffect> dashEffect;  ///< played at each dash
  PointSprites points;

 private:
  zt::Vec2 _dest;
  zt::Vec2 _dir;
  zt::Vec2 _nextDir;

 public:
  float dashCooldownTime = 0;  ///< seconds left until the next dash is allowed
  bool isDashing = false;      ///< a dash waits for the current step to end

 private:
  bool _deadPlaying = false;
  zt::Ref<GameManagerStoryMode> GM;
  zt::Ref<GameGUINavigationStory> GUINav;

  void inputStep(zt::Vec2 p);

 public:
  static inline int32_t killstreak = 0;  ///< the ghost-eating streak, 0 to 4

  /// Whether a one-unit step in `direction` is free (a line cast from one step away back).
  bool Valid(zt::Vec2 direction);
  /// Makes (x, y) the destination and faces right.
  void ResetDestination(float x, float y);
  /// Jumps up to `dashDistance` units in `direction`, stopping short of walls.
  void Dash(zt::Vec2 direction);
  /// The heading of the step under way.
  zt::Vec2 getDir() const { return _dir; }
  /// The point the player is moving to.
  zt::Vec2 destination() const { return _dest; }
  /// Scores an eaten ghost by the streak and shows its pop-up.
  void UpdateScore();
  /// The death sequence: pursuers and traps stop, one second, then the respawn or game over.
  zt::Sequence PlayDeadAnimation();

  void describe(zt::Fields& f) override;
  void onStart() override;
  void physicsTick() override;
  bool traceActor(std::string& state) const override;
};
