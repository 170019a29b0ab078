#pragma once
// The classic run manager: the run's shared state in class-wide values, one instance that
// survives the reloads of "game", re-binding and speeding up the actors by level, the frightened
// period, losing a life and resetting the actors.
#include <chrono>
#include <cstdint>

#include "platform/core/Component.h"

class GameGUINavigation;

class GameManager : public zt::Component {
  ZT_COMPONENT(GameManager)
 public:
  /// The run state.
  enum class GameState : int32_t { Init = 0, Game = 1, Dead = 2, Scores = 3 };

  static inline int32_t Level = 0;  ///< levels cleared in this run
  static inline int32_t lives = 3;  ///< lives left
  static inline GameState gameState = GameState::Init;
  static inline bool scared = false;             ///< the ghosts are frightened
  static inline int32_t score = 0;               ///< the run's points
  static inline zt::Ref<GameManager> _instance;  ///< the single live instance
  /// The buzz a player feels when a life is lost (both modes), where the device has one.
  static constexpr std::chrono::milliseconds kLostLifeBuzz{200};

  /// Puts the class-wide values back to their program-start values.
  static void resetStatics();
  /// The name of a run state ("Init", "Game", "Dead", "Scores").
  static const char* stateName(GameState state);

  /// The live instance; when empty, adopts any loaded `GameManager` and marks it to survive loads.
  static GameManager* instance();

 private:
  zt::Ref<zt::GameObject> chomper;
  zt::Ref<zt::GameObject> blinky, pinky, inky, clyde;
  zt::Ref<GameGUINavigation> gui;

 public:
  float scareLength = 7.0f;  ///< seconds of one frightened period

 private:
  double _timeToCalm = 0;  // game-clock seconds, kept in the clock's precision

 public:
  float SpeedPerLevel = 0.01f;  ///< speed added per cleared level (distance per physics tick)

  /// Binds the player, the four ghosts and the screens of the scene now loaded (none when missing).
  void AssignGhosts();
  /// Clears the frightened period and the ghost-eating streak for a new level.
  void ResetVariables();
  /// Frightens the four ghosts and starts (or restarts) the frightened period.
  void ScareGhosts();
  /// Ends the frightened period: calms the ghosts and ends the streak.
  void CalmGhosts();
  /// Calms the ghosts when they are frightened, frightens them otherwise.
  void ToggleScare();
  /// Takes a life and a HUD icon, marks the player dead and buzzes the device.
  void LoseLife();
  /// Puts every actor back on its start point and shows the ready screen.
  void ResetScene();
  /// Ends the run: class-wide values back to a new run's, "Game Manager" destroyed.
  static void DestroySelf();

  void describe(zt::Fields& f) override;
  void onCreate() override;
  void onStart() override;
  void frameTick() override;
  void onDestroy() override;
  void onSceneLoaded(const std::string& sceneName, int buildIndex) override;
  bool traceRun(nlohmann::ordered_json& run) const override;
};
