/*
 * Runs the story's shared state: score, lives, level and scare flag live in class-wide values,
 * while the instance holds the respawn point and references into the loaded scene. Each scene load
 * looks those references up again and clears the scare. Losing a life only records the death; the
 * movers are switched off and on through separate calls, and ResetScene then brings the level back
 * to its ready state. A scare is a flag plus an end time that the frame tick checks.
 */
#include "story/GameManagerStoryMode.h"

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ghosts/GhostScare.h"
#include "maze/GameManager.h"
#include "maze/LifeIcons.h"
#include "maze/SingleInstance.h"
#include "platform/core/DeviceFeedback.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "screens/GameGUINavigationStory.h"
#include "story/AIMovement.h"
#include "story/PlayerControllerStoryMode.h"
#include "story/UIScriptStoryMode.h"

namespace {

// The movers the death sequence stops on every "Enemy" and "Trap" object, by component kind.
constexpr std::array<std::string_view, 4> kEnemyMovers = {"Patrol", "BabyGormMove", "patrolBigGorm", "AIMovement"};
constexpr std::string_view kTrapMover = "trapmovement";

// Matches the kind by exact text and switches every component that has it; an object without that
// kind is left alone, so callers can try several kinds on one object.
void switchKind(zt::GameObject& object, std::string_view kind, bool on) {
  for (auto& c : object.components())
    if (c->kind() == kind) c->setEnabled(on);
}

}  // namespace

void GameManagerStoryMode::resetStatics() {
  Level = 0;
  lives = 3;
  gameState = GameState::Init;
  scared = false;
  score = 0;
  _instance = nullptr;
  zt::keepScreenOn(false);
}

GameManagerStoryMode* GameManagerStoryMode::instance() { return adoptedInstance(_instance); }

void GameManagerStoryMode::describe(zt::Fields& f) {
  f.value("respawnX", respawnX);
  f.value("respawnY", respawnY);
  f.value("scareLength", scareLength);
}

void GameManagerStoryMode::onCreate() {
  // The first level's object carries the run, respawn point included, to the last.
  keepSingleInstance(_instance, *this);
  AssignGhosts();
}

void GameManagerStoryMode::onStart() { gameState = GameState::Init; }

// Overwrites the references on each call, as the objects of an earlier scene may be gone. Both may
// end up unset, which is why their users test them first.
void GameManagerStoryMode::AssignGhosts() {
  chomper = zt::find("chomper");
  if (!chomper) chomper = zt::find("veziv");
  gui = zt::findComponent<GameGUINavigationStory>();
  if (!gui) zt::log("GUI Handle Null!");
}

// Clearing `scared` is what stops the countdown: the frame tick ignores `_timeToCalm` without it.
// The ghosts themselves are not told, unlike in CalmGhosts.
void GameManagerStoryMode::ResetVariables() {
  _timeToCalm = 0;
  scared = false;
  PlayerControllerStoryMode::killstreak = 0;
}

void GameManagerStoryMode::onSceneLoaded(const std::string& /*sceneName*/, int /*buildIndex*/) {
  // No story component raises the level, so every level load refills the lives.
  if (Level == 0) lives = 3;
  zt::log("Level " + std::to_string(Level) + " Loaded!");
  AssignGhosts();
  ResetVariables();
}

// Expects LoseLife to have taken the life already and leaves the count alone. The state is back at
// Init before the ready screen is asked for.
void GameManagerStoryMode::ResetScene() {
  enableEnemyMovements();
  enableTrapMovements();
  if (chomper) {
    chomper->setPosition(zt::Vec3(respawnX, respawnY, 0));
    // The controller gets the same point as the object, so its destination agrees with the new
    // position.
    if (auto* player = chomper->get<PlayerControllerStoryMode>()) player->ResetDestination(respawnX, respawnY);
  }
  gameState = GameState::Init;
  if (gui) gui->H_ShowReadyScreen();
}

// Does not compare `lives` with zero: whether the run goes on is for the caller to decide. Without
// a HUD in the scene the life is still taken.
void GameManagerStoryMode::LoseLife() {
  lives -= 1;
  gameState = GameState::Dead;
  zt::vibrate(GameManager::kLostLifeBuzz);
  if (auto* hud = zt::findComponent<UIScriptStoryMode>()) removeLastLifeIcon(hud->lives);
}

void GameManagerStoryMode::switchEnemies(bool on) {
  for (zt::GameObject* enemy : zt::findAllWithTag("Enemy")) {
    for (std::string_view kind : kEnemyMovers) switchKind(*enemy, kind, on);
    // A* pursuers start the next life from their spawn; the others go on from where they stand.
    if (on)
      if (auto* hunter = enemy->get<AIMovement>()) enemy->setPosition(hunter->spawn);
  }
}

void GameManagerStoryMode::disableEnemyMovements() { switchEnemies(false); }

void GameManagerStoryMode::enableEnemyMovements() { switchEnemies(true); }

void GameManagerStoryMode::disableTrapMovements() {
  for (zt::GameObject* trap : zt::findAllWithTag("Trap")) switchKind(*trap, kTrapMover, false);
}

void GameManagerStoryMode::enableTrapMovements() {
  for (zt::GameObject* trap : zt::findAllWithTag("Trap")) switchKind(*trap, kTrapMover, true);
}

void GameManagerStoryMode::ScareGhosts() {
  scared = true;
  frightenGhosts({&blinky, &pinky, &inky, &clyde});
  // Calling this during a scare restarts the full length instead of adding to it: with 7 seconds,
  // a call at 10 ends at 17, and another at 12 moves the end to 19.
  _timeToCalm = zt::time() + scareLength;
  zt::log("Ghosts Scared");
}

void GameManagerStoryMode::CalmGhosts() {
  scared = false;
  calmGhosts({&blinky, &pinky, &inky, &clyde});
  PlayerControllerStoryMode::killstreak = 0;
}

void GameManagerStoryMode::ToggleScare() {
  if (scared)
    CalmGhosts();
  else
    ScareGhosts();
}

void GameManagerStoryMode::frameTick() {
  // Game time is whole ticks; the tolerance keeps "at or after" from missing by a rounding error.
  if (scared && _timeToCalm <= zt::time() + 1e-9) CalmGhosts();
  zt::keepScreenOn(gameState != GameState::Scores && zt::timeScale() > 0);
}

void GameManagerStoryMode::onDestroy() {
  // A surplus manager being destroyed must not release the screen while another instance is the
  // live one, so only the live instance, or any when none is left, does so.
  if (!_instance || _instance.get() == this) zt::keepScreenOn(false);
}

void GameManagerStoryMode::DestroySelf() {
  score = 0;
  Level = 0;
  lives = 3;
  if (zt::GameObject* manager = zt::find("Game Manager")) zt::destroy(*manager);
}

bool GameManagerStoryMode::traceRun(nlohmann::ordered_json& run) const {
  // Only the live instance reports, so the run is not written twice while a second manager exists.
  if (_instance.get() != this) return false;
  run["mode"] = "story";
  // The cast relies on both enums keeping the same numeric values; a state added to one must be
  // added to the other.
  run["gameState"] = GameManager::stateName(static_cast<GameManager::GameState>(gameState));
  run["score"] = score;
  run["lives"] = lives;
  run["level"] = Level;
  return true;
}
