#pragma once
// The story run manager: the story run's shared state in class-wide values (a set of its own, apart
// from the classic manager's), one instance that survives the level loads and carries the respawn
// point, losing a life, putting the player back, and switching the level's pursuers and traps off
// during the death sequence and on again afterwards.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameGUINavigationStory;

class GameManagerStoryMode : public zt::Component {
  ZT_COMPONENT(GameManagerStoryMode)
 public:
  /// The run state; the same members and values as the classic one, a type of its own.
  enum class GameState : int32_t { Init = 0, Game = 1, Dead = 2, Scores = 3 };

  static inline int32_t Level = 0;  ///< level counter of the run; 0 is the first
  static inline int32_t lives = 3;  ///< lives left
  static inline GameState gameState = GameState::Init;
  static inline bool scared = false;                      ///< a scare is running
  static inline int32_t score = 0;                        ///< the run's points
  static inline zt::Ref<GameManagerStoryMode> _instance;  ///< the single live instance

  /// Puts the class-wide values back to their program-start values.
  static void resetStatics();
  /// The live instance; when empty, adopts any loaded manager and marks it to survive loads.
  static GameManagerStoryMode* instance();

  float respawnX = 0;  ///< respawn point, world units; checkpoints and level exits move it
  float respawnY = 0;

 private:
  zt::Ref<zt::GameObject> chomper;
  // The scare interface's ghosts; no story scene has classic ghosts, so these stay unset.
  zt::Ref<zt::GameObject> blinky, pinky, inky, clyde;
  zt::Ref<GameGUINavigationStory> gui;

 public:
  float scareLength = 7.0f;  ///< seconds of one scare; pursuers that can be frightened read it

 private:
  double _timeToCalm = 0;  // game-clock seconds, kept in the clock's precision

 public:
  /// Binds the player ("chomper", else "veziv") and the story screens of the scene now loaded.
  void AssignGhosts();
  /// Clears the scare and the story player's ghost-eating streak.
  void ResetVariables();
  /// After a lost life with lives left: pursuers and traps back on, the player on the respawn point
  /// facing right, the ready screen.
  void ResetScene();
  /// Takes a life and a HUD icon and marks the player dead; every call costs one life.
  void LoseLife();
  /// Stops (starts) the movers of every object tagged "Enemy": `Patrol`, `BabyGormMove`,
  /// `patrolBigGorm`, `AIMovement`; an A* pursuer switched on goes back to its spawn point.
  void disableEnemyMovements();
  void enableEnemyMovements();
  /// Stops (starts) the `trapmovement` of every object tagged "Trap".
  void disableTrapMovements();
  void enableTrapMovements();
  /// Frightens the ghosts the manager knows and starts the scare.
  void ScareGhosts();
  /// Ends the scare: calms the ghosts and ends the streak.
  void CalmGhosts();
  /// Calms when scared, frightens otherwise.
  void ToggleScare();
  /// Ends the run: class-wide values back to a new run's, "Game Manager" destroyed.
  static void DestroySelf();

  void describe(zt::Fields& f) override;
  void onCreate() override;
  void onStart() override;
  void frameTick() override;
  void onDestroy() override;
  void onSceneLoaded(const std::string& sceneName, int buildIndex) override;
  bool traceRun(nlohmann::ordered_json& run) const override;

 private:
  void switchEnemies(bool on);
};
