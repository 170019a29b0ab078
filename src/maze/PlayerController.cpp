#include "maze/PlayerController.h"

#include "maze/GameManager.h"
#include "maze/PlayerSteps.h"
#include "platform/render/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Joystick.h"
#include "platform/physics/Physics2D.h"
#include "platform/scene/SceneLoader.h"
#include "screens/GameGUINavigation.h"
#include "screens/highscoreTable.h"

namespace {
// The start tile, where GameManager::ResetScene puts the player back.
const zt::Vec2 kStart(15, 11);
// Stick values this close to the centre are the thumb resting, not a request.
constexpr float kStickDeadZone = 0.4f;
// A destination nearer than this counts as reached.
constexpr float kArrived = 0.00001f;
// How far the free-step cast reaches past the neighbouring tile's centre: the tile after next
// (1.5 units away) must not answer.
constexpr float kCastOvershoot = 0.45f;
}  // namespace

void PlayerController::describe(zt::Fields& f) {
  f.ref("joystick", joystick);
  f.value("speed", speed);
  f.value("pointSprites", points.pointSprites);
}

void PlayerController::onStart() {
  zt::GameObject* manager = zt::find("Game Manager");
  GM = manager ? manager->get<GameManager>() : nullptr;
  HT = manager ? manager->get<highscoreTable>() : nullptr;
  zt::GameObject* ui = zt::find("UI Manager");
  GUINav = ui ? ui->get<GameGUINavigation>() : nullptr;
  _dest = gameObject().position().xy();
}

void PlayerController::physicsTick() {
  switch (GameManager::gameState) {
    case GameManager::GameState::Game: {
      zt::Vec2 p = gameObject().position().xy();
      move(p);
      animate(p);
      break;
    }
    case GameManager::GameState::Dead:
      if (!_deadPlaying) startSequence(PlayDeadAnimation());
      break;
    case GameManager::GameState::Init:
    case GameManager::GameState::Scores: break;
  }
}

void PlayerController::move(zt::Vec2 p) {
  if (auto* body = get<zt::Rigidbody2D>()) body->movePosition(zt::moveTowards(p, _dest, speed));

  _nextDir = player_steps::requestedDirection(_nextDir, joystick.get(), kStickDeadZone);

  if (zt::Vec2::distance(p, _dest) < kArrived) {
    if (Valid(_nextDir)) {
      _dest = p + _nextDir;
      _dir = _nextDir;
    } else if (Valid(_dir)) {
      _dest = p + _dir;
    }
  }
}

void PlayerController::animate(zt::Vec2 p) { player_steps::showHeading(gameObject(), _dest - p); }

bool PlayerController::Valid(zt::Vec2 direction) {
  // From beyond the neighbouring tile, so a wall that holds the far end answers first.
  zt::Vec2 p = gameObject().position().xy();
  return player_steps::castIsFree(gameObject(), p + direction + direction * kCastOvershoot);
}

void PlayerController::ResetDestination() {
  _dest = kStart;
  player_steps::showHeading(gameObject(), zt::Vec2(1, 0));
}

void PlayerController::UpdateScore() {
  GameManager::score += player_steps::scoreEatenGhost(killstreak, points.pointSprites, gameObject());
}

zt::Sequence PlayerController::PlayDeadAnimation() {
  _deadPlaying = true;
  setDie(true);
  zt::playSound("death");
  co_await zt::WaitForSeconds{1};
  setDie(false);
  _deadPlaying = false;
  if (GameManager::lives > 0) {
    if (GM) GM->ResetScene();
  } else if (HT && HT->length >= 10 && GameManager::score < HT->lowestHighscores()) {
    if (GUINav) GUINav->H_ShowGameOverScreen();
  } else if (GUINav) {
    GUINav->getScoresMenu();
  }
}

void PlayerController::setDie(bool dying) { player_steps::showDying(gameObject(), dying); }

bool PlayerController::traceActor(std::string& /*state*/) const { return true; }
