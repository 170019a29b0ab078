/*
 * Moves the player from destination to destination: each physics tick in the Game state moves the
 * body towards _dest, and once it has arrived inputStep() picks the next one from a waiting dash,
 * the requested direction or the current direction, in that order. Valid() tests whether a target
 * is free, and Dash() sets a farther one with its own speed. In the Dead state the tick starts the
 * death sequence instead, which ends in the game over screen or the manager's scene reset.
 */
#include "story/PlayerControllerStoryMode.h"

#include <cmath>

#include "maze/PlayerSteps.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/Joystick.h"
#include "screens/GameGUINavigationStory.h"
#include "story/GameManagerStoryMode.h"

namespace {
using State = GameManagerStoryMode::GameState;
// A destination nearer than this counts as reached.
constexpr float kArrived = 0.00001f;
// Every ordinary step runs at this speed, whatever the scene set.
constexpr float kStepSpeed = 0.1f;
}  // namespace

void PlayerControllerStoryMode::describe(zt::Fields& f) {
  f.ref("joystick", joystick);
  f.ref("button", button);
  f.value("speed", speed);
  f.value("dashCooldown", dashCooldown);
  f.value("dashSpeed", dashSpeed);
  f.value("dashDistance", dashDistance);
  f.ref("dashEffect", dashEffect);
  f.value("pointSprites", points.pointSprites);
}

void PlayerControllerStoryMode::onStart() {
  zt::GameObject* manager = zt::find("Game Manager");
  GM = manager ? manager->get<GameManagerStoryMode>() : nullptr;
  zt::GameObject* ui = zt::find("UI Manager");
  GUINav = ui ? ui->get<GameGUINavigationStory>() : nullptr;
  dashCooldownTime = 0;
  // Starting with the destination on the player's own spot makes the first tick count as arrived,
  // so a step can be chosen at once.
  _dest = gameObject().position().xy();
}

void PlayerControllerStoryMode::physicsTick() {
  // Init and Scores leave the destination and cooldown untouched, so an interrupted step carries
  // on when the state returns to Game.
  switch (GameManagerStoryMode::gameState) {
    case State::Game: {
      zt::Vec2 p = gameObject().position().xy();
      inputStep(p);
      player_steps::showHeading(gameObject(), _dest - p);
      break;
    }
    case State::Dead:
      // The flag keeps later ticks in the Dead state from starting a second sequence while one is
      // running.
      if (!_deadPlaying) startSequence(PlayDeadAnimation());
      break;
    case State::Init:
    case State::Scores: break;
  }
}

void PlayerControllerStoryMode::inputStep(zt::Vec2 p) {
  if (auto* body = get<zt::Rigidbody2D>()) body->movePosition(zt::moveTowards(p, _dest, speed));
  _nextDir = player_steps::requestedDirection(_nextDir, joystick.get(), 0);
  // Counts down in physics time, even in the middle of a step: with a fixed delta of 0.02 s, a
  // cooldown of 1 s lasts about 50 ticks.
  if (dashCooldownTime > 0) dashCooldownTime -= zt::fixedDeltaTime();
  if (gameObject().name() == "veziv" && dashCooldownTime <= 0) {
    bool stickAsks = button && button->horizontal() != 0;
    if (zt::input().keyDown(zt::kDashKey) || stickAsks) {
      // Only noted here, since the player may be between two destinations; the flag stays set
      // until Dash() runs on arrival.
      isDashing = true;
      // The dash goes the way the player is already moving.
      _nextDir = _dir;
    }
  }
  // p was read before this tick's move, so arrival is noticed one tick after the move that lands.
  // Until then _dest stays fixed, which keeps the steps whole.
  if (zt::Vec2::distance(p, _dest) >= kArrived) return;
  if (isDashing) {
    Dash(_nextDir);
  } else if (Valid(_nextDir)) {
    _dest = p + _nextDir;
    _dir = _nextDir;
    // Also ends the faster pace a dash left in speed.
    speed = kStepSpeed;
  } else if (Valid(_dir)) {
    // The requested way is blocked, so the player keeps going straight; _nextDir is kept and can
    // still be taken at a later tile. If both ways are blocked, the player stays put.
    _dest = p + _dir;
    speed = kStepSpeed;
  }
}

bool PlayerControllerStoryMode::Valid(zt::Vec2 direction) {
  // Measured from the current position, so the answer fits a new step only when the player stands
  // on its destination.
  return player_steps::castIsFree(gameObject(), gameObject().position().xy() + direction);
}

void PlayerControllerStoryMode::ResetDestination(float x, float y) {
  // Does not move the object itself: unless the caller places it there too, the next ticks slide
  // it to the point without testing for walls.
  _dest = zt::Vec2(x, y);
  player_steps::showHeading(gameObject(), zt::Vec2(1, 0));
}

void PlayerControllerStoryMode::Dash(zt::Vec2 direction) {
  zt::log("Use dash ability!");
  // A dash shorter than a unit still covers one, but never into a wall: from inside one no step
  // would ever be free again.
  int reach = Valid(direction) ? 1 : 0;
  if (dashDistance >= 1) {
    int limit = static_cast<int>(std::floor(dashDistance));
    reach = limit - 1;
    for (int k = 1; k <= limit; ++k)
      if (!Valid(direction * static_cast<float>(k))) {
        reach = k - 1;
        break;
      }
  }
  if (dashEffect) dashEffect->play();
  zt::playSound("dash");
  _dest = gameObject().position().xy() + direction * static_cast<float>(reach);
  speed = dashSpeed;
  // The cooldown starts even when reach is 0 and the dash covers no distance.
  dashCooldownTime = dashCooldown;
  isDashing = false;
}

void PlayerControllerStoryMode::UpdateScore() {
  GameManagerStoryMode::score += player_steps::scoreEatenGhost(killstreak, points.pointSprites, gameObject());
}

zt::Sequence PlayerControllerStoryMode::PlayDeadAnimation() {
  _deadPlaying = true;
  player_steps::showDying(gameObject(), true);
  zt::playSound("death");
  if (GM) {
    GM->disableEnemyMovements();
    GM->disableTrapMovements();
  }
  co_await zt::WaitForSeconds{1};
  player_steps::showDying(gameObject(), false);
  _deadPlaying = false;
  if (GameManagerStoryMode::lives <= 0) {
    if (GUINav) GUINav->H_ShowGameOverScreen();
  } else if (GM) {
    GM->ResetScene();
  }
}

bool PlayerControllerStoryMode::traceActor(std::string& /*state*/) const { return true; }
