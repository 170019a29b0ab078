#include "maze/PlayerController.h"

#include "maze/GameManager.h"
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
const zt::Vec2 kRight(1, 0);
const zt::Vec2 kLeft(-1, 0);
const zt::Vec2 kUp(0, 1);
const zt::Vec2 kDown(0, -1);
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

  // Later tests overwrite earlier ones: vertical beats horizontal, the stick beats the keyboard.
  const zt::Input& in = zt::input();
  float h = in.axis("Horizontal");
  float v = in.axis("Vertical");
  if (h > 0) _nextDir = kRight;
  if (h < 0) _nextDir = kLeft;
  if (v > 0) _nextDir = kUp;
  if (v < 0) _nextDir = kDown;
  if (zt::Joystick* stick = joystick.get()) {
    float sh = stick->horizontal();
    float sv = stick->vertical();
    if (sh > kStickDeadZone) _nextDir = kRight;
    if (sh < -kStickDeadZone) _nextDir = kLeft;
    if (sv > kStickDeadZone) _nextDir = kUp;
    if (sv < -kStickDeadZone) _nextDir = kDown;
  }

  if (zt::Vec2::distance(p, _dest) < kArrived) {
    if (Valid(_nextDir)) {
      _dest = p + _nextDir;
      _dir = _nextDir;
    } else if (Valid(_dir)) {
      _dest = p + _dir;
    }
  }
}

void PlayerController::animate(zt::Vec2 p) {
  zt::Vec2 heading = _dest - p;
  if (auto* animator = get<zt::Animator>()) {
    animator->setFloat("DirX", heading.x);
    animator->setFloat("DirY", heading.y);
  }
}

bool PlayerController::Valid(zt::Vec2 direction) {
  zt::Vec2 p = gameObject().position().xy();
  // Cast from beyond the neighbouring tile back to the player, so a wall that holds the far end
  // answers first and an empty corridor answers with the player's own collider.
  zt::Vec2 far = p + direction + direction * kCastOvershoot;
  zt::Collider2D* hit = zt::linecast(far, p);
  if (!hit) return true;
  zt::GameObject& what = hit->gameObject();
  return &what == &gameObject() || what.name() == "chompdot";
}

void PlayerController::ResetDestination() {
  _dest = kStart;
  if (auto* animator = get<zt::Animator>()) {
    animator->setFloat("DirX", 1);
    animator->setFloat("DirY", 0);
  }
}

void PlayerController::UpdateScore() {
  killstreak += 1;
  if (killstreak > 4) killstreak = 4;
  size_t entry = static_cast<size_t>(killstreak - 1);
  if (entry < points.pointSprites.size()) zt::instantiate(points.pointSprites[entry], gameObject().position());
  GameManager::score += (1 << killstreak) * 100;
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

void PlayerController::setDie(bool dying) {
  if (auto* animator = get<zt::Animator>()) animator->setBool("Die", dying);
}

bool PlayerController::traceActor(std::string& /*state*/) const { return true; }
