#include "maze/GameManager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "ghosts/GhostScare.h"
#include "maze/LifeIcons.h"
#include "maze/PlayerController.h"
#include "maze/SingleInstance.h"
#include "maze/UIScript.h"
#include "platform/core/DeviceFeedback.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "screens/GameGUINavigation.h"

namespace {
// Start points of the actors; the player's is the tile its ResetDestination aims at.
const zt::Vec3 kChomperStart(15, 11);
const zt::Vec3 kBlinkyStart(15, 20);
const zt::Vec3 kPinkyStart(14.5f, 17);
const zt::Vec3 kInkyStart(16.5f, 17);
const zt::Vec3 kClydeStart(12.5f, 17);
}  // namespace

void GameManager::resetStatics() {
  Level = 0;
  lives = 3;
  gameState = GameState::Init;
  scared = false;
  score = 0;
  _instance = nullptr;
  zt::keepScreenOn(false);
}

const char* GameManager::stateName(GameState state) {
  switch (state) {
    case GameState::Init: return "Init";
    case GameState::Game: return "Game";
    case GameState::Dead: return "Dead";
    case GameState::Scores: return "Scores";
  }
  return "Init";
}

GameManager* GameManager::instance() { return adoptedInstance(_instance); }

void GameManager::describe(zt::Fields& f) {
  f.value("scareLength", scareLength);
  f.value("SpeedPerLevel", SpeedPerLevel);
}

void GameManager::onCreate() {
  // The first run's object, with its grid and tables, stays the only one.
  keepSingleInstance(_instance, *this);
  AssignGhosts();
}

void GameManager::onStart() { gameState = GameState::Init; }

void GameManager::AssignGhosts() {
  clyde = zt::find("clyde");
  pinky = zt::find("pinky");
  inky = zt::find("inky");
  blinky = zt::find("blinky");
  chomper = zt::find("chomper");
  gui = zt::findComponent<GameGUINavigation>();
}

void GameManager::ResetVariables() {
  _timeToCalm = 0;
  scared = false;
  PlayerController::killstreak = 0;
}

void GameManager::onSceneLoaded(const std::string& /*sceneName*/, int /*buildIndex*/) {
  // Level 0 is the start of a run, so lives are refilled there; later levels keep what is left.
  if (Level == 0) lives = 3;
  zt::log("Level " + std::to_string(Level) + " Loaded!");
  // The references must point at the newly loaded actors before the speeds below are raised.
  AssignGhosts();
  ResetVariables();
  // The reloaded actors start from their scene speeds, so this is an offset from the base, not a
  // running total.
  const float faster = SpeedPerLevel * static_cast<float>(Level);
  forEachGhost({&clyde, &blinky, &pinky, &inky}, [faster](GhostMover& ghost) { ghost.speed += faster; });
  // The player gains half of what a ghost gains: at level 2, one SpeedPerLevel against two.
  if (chomper)
    if (auto* player = chomper->get<PlayerController>())
      player->speed += SpeedPerLevel * static_cast<float>(Level) * 0.5f;
}

void GameManager::ScareGhosts() {
  scared = true;
  frightenGhosts({&blinky, &pinky, &inky, &clyde});
  // A second scare during a fright replaces the deadline, so the full scareLength runs again from
  // now.
  _timeToCalm = zt::time() + scareLength;
  zt::log("Ghosts Scared");
}

void GameManager::CalmGhosts() {
  scared = false;
  calmGhosts({&blinky, &pinky, &inky, &clyde});
  // The streak belongs to one fright, so the next one counts from 0.
  PlayerController::killstreak = 0;
}

void GameManager::ToggleScare() {
  if (scared)
    CalmGhosts();
  else
    ScareGhosts();
}

void GameManager::frameTick() {
  // Game time is whole ticks; the tolerance keeps "at or after" from missing by a rounding error.
  if (scared && _timeToCalm <= zt::time() + 1e-9) CalmGhosts();
  // A run keeps a phone's screen on while it is played; the score entry and the pause let it dim.
  zt::keepScreenOn(gameState != GameState::Scores && zt::timeScale() > 0);
}

void GameManager::onDestroy() {
  // A copy that removes itself leaves the run to the survivor (the reference reads empty once
  // its own manager is destroyed).
  if (!_instance || _instance.get() == this) zt::keepScreenOn(false);
}

void GameManager::LoseLife() {
  lives -= 1;
  gameState = GameState::Dead;
  zt::vibrate(kLostLifeBuzz);
  if (UIScript* ui = zt::findComponent<UIScript>()) removeLastLifeIcon(ui->lives);
}

void GameManager::ResetScene() {
  // Ending the fright first clears `scared`, so an old deadline cannot fire after the restart.
  CalmGhosts();
  if (chomper) chomper->setPosition(kChomperStart);
  if (blinky) blinky->setPosition(kBlinkyStart);
  if (pinky) pinky->setPosition(kPinkyStart);
  if (inky) inky->setPosition(kInkyStart);
  if (clyde) clyde->setPosition(kClydeStart);
  if (chomper)
    if (auto* player = chomper->get<PlayerController>()) player->ResetDestination();
  // InitializeGhost restarts a ghost where it stands, so the positions above have to be set first.
  forEachGhost({&blinky, &pinky, &inky, &clyde}, [](GhostMover& ghost) { ghost.InitializeGhost(); });
  gameState = GameState::Init;
  if (gui) gui->H_ShowReadyScreen();
}

void GameManager::DestroySelf() {
  // The score does not live in the object, so destroying the manager would not clear it.
  score = 0;
  Level = 0;
  lives = 3;
  if (zt::GameObject* manager = zt::find("Game Manager")) zt::destroy(*manager);
}

bool GameManager::traceRun(nlohmann::ordered_json& run) const {
  // Only the adopted instance reports the run; any other manager leaves `run` untouched.
  if (_instance.get() != this) return false;
  run["mode"] = "classic";
  run["gameState"] = stateName(gameState);
  run["score"] = score;
  run["lives"] = lives;
  run["level"] = Level;
  run["scared"] = scared;
  return true;
}
