#pragma once
// The classic player "chomper": tile-to-tile movement by line casts, input from the keyboard axes
// and the on-screen joystick, animation, the death sequence and the score for eaten ghosts.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/core/Template.h"

namespace zt {
class Joystick;
}
class GameGUINavigation;
class GameManager;
class highscoreTable;

class PlayerController : public zt::Component {
  ZT_COMPONENT(PlayerController)
 public:
  /// Score pop-up templates: entry k - 1 is shown for the k-th ghost of a streak.
  struct PointSprites {
    std::vector<zt::TemplateRef> pointSprites;
  };

  zt::Ref<zt::Joystick> joystick;  ///< the movement stick
  float speed = 0.4f;              ///< largest distance moved towards the destination per physics tick

 private:
  zt::Vec2 _dest;
  zt::Vec2 _dir;
  zt::Vec2 _nextDir;

 public:
  PointSprites points;

 private:
  zt::Ref<GameGUINavigation> GUINav;
  zt::Ref<GameManager> GM;
  zt::Ref<highscoreTable> HT;
  bool _deadPlaying = false;

  // The movement step: move towards `_dest`, read the requests, choose the next step on arrival.
  void move(zt::Vec2 p);
  // The heading the animation shows, from the position `p` at the start of the tick.
  void animate(zt::Vec2 p);
  void setDie(bool dying);

 public:
  static inline int32_t killstreak = 0;  ///< the ghost-eating streak, 0 to 4

  /// Whether a one-tile step in `direction` is free.
  bool Valid(zt::Vec2 direction);
  /// Destination back on the start tile, facing right.
  void ResetDestination();
  /// The heading of the step under way.
  zt::Vec2 getDir() const { return _dir; }
  /// Scores an eaten ghost by the streak and shows its pop-up.
  void UpdateScore();
  /// The death sequence.
  zt::Sequence PlayDeadAnimation();

  void describe(zt::Fields& f) override;
  void onStart() override;
  void physicsTick() override;
  bool traceActor(std::string& state) const override;
};
