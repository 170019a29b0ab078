#pragma once
// The ghost state machine both modes share: wait (bobbing), leave the house along the exit path,
// circle the scatter loop, chase tile by tile, run away while frightened. The classic ghost and
// its story twin differ only in where the respawn point comes from and which run manager they
// answer to, so each says that through the few hooks below and the machine itself is written once.
#include <deque>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class InGameScreens;
class PlayerController;

/// The common base of `GhostMove` and `BigGormMove`; `AI` steers either through it.
class GhostMover : public zt::Component {
 public:
  /// Bobbing at the waiting place, leaving along the exit path, circling the scatter loop,
  /// chasing tile by tile, frightened.
  enum class State : int { Wait = 0, Init = 1, Scatter = 2, Chase = 3, Run = 4 };
  /// The name of a state ("Wait", "Init", "Scatter", "Chase", "Run").
  static const char* stateName(State state);

 private:
  zt::Vec3 waypoint;
  std::deque<zt::Vec3> waypoints;

 public:
  zt::Vec3 _direction;      ///< the heading
  float speed = 0.3f;       ///< greatest distance moved in one physics tick, in tiles
  float scatterLength = 5;  ///< seconds spent in Scatter
  float waitLength = 0;     ///< seconds waited on top of the ready delay

 private:
  float timeToEndScatter = 0;
  float timeToEndWait = 0;
  State state = State::Wait;

 protected:
  zt::Vec3 _startPos;  ///< the respawn point an eaten ghost goes back to

 private:
  float _timeToWhite = 0;
  float _timeToToggleWhite = 0;
  float _toggleInterval = 0;
  bool isWhite = false;

 public:
  /// The in-game screens whose ready screen sets the run state this ghost acts in; they also
  /// supply the ready delay. With none named the ghost follows its own mode's run state.
  zt::Ref<InGameScreens> GUINav;
  zt::Ref<PlayerController> chomper;  ///< credited when this ghost is eaten

  /// The heading.
  zt::Vec3 direction() const { return _direction; }
  /// Sets the heading and aims `waypoint` at the truncated position plus the heading.
  void setDirection(zt::Vec3 value);
  /// The current state.
  State currentState() const { return state; }
  /// The point the ghost is moving to.
  zt::Vec3 currentWaypoint() const { return waypoint; }

  /// Restarts the ghost where it stands: waiting, bobbing, its wait deadline set anew.
  void InitializeGhost();
  /// Moves the ghost to `pos` and restarts it there; its respawn point stays as it was.
  void InitializeGhost(zt::Vec3 pos);
  /// Enters Run from any state, turning the heading round and setting the blink deadlines.
  void Frighten();
  /// Leaves Run for Chase; does nothing in any other state.
  void Calm();

  void describe(zt::Fields& f) override;
  void onStart() override;
  void physicsTick() override;
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;
  bool traceActor(std::string& stateOut) const override;

 protected:
  /// `startPosInScene`: the scene sets `_startPos`; otherwise every restart takes it from the
  /// start position table, keyed by the object's name.
  explicit GhostMover(bool startPosInScene) : startPosInScene_(startPosInScene) {}

  /// Finds the mode's run manager; runs first in the on-start hook.
  virtual void bindRunManager() = 0;
  /// Seconds one fright lasts, from the mode's run manager (0 without one).
  virtual float frightLength() const = 0;
  /// The mode's run manager takes a life (nothing without one).
  virtual void loseLife() = 0;
  /// Whether the mode's own run state is `Game`; used when no screens are named.
  virtual bool modeInPlay() const = 0;

 private:
  const bool startPosInScene_;

  zt::Vec3 getStartPosAccordingToName() const;
  void InitializeWaypoints(State st);
  void animate();
  void Wait();
  void Init();
  void Scatter();
  void ChaseAI();
  void RunAway();
  void MoveToWaypoint(bool loop);
  void ToggleBlueWhite();
  // The run state of the screens named, else the mode's own.
  bool inPlay() const;
  // Hands the body a move of at most `speed` towards `waypoint`; the heading is left alone.
  void stepTowardsWaypoint();
  // Tile-by-tile movement of Chase and Run: step on, or ask `AI` for the next tile once there.
  void decideOrStep(bool frightened);
};
