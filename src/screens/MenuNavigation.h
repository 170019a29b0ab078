#pragma once
// The main menu's button handlers: into the game, the score list, the credits, the source-code
// page, and out of the program.
#include "platform/core/Component.h"

class CloudInit;

class MenuNavigation : public zt::Component {
  ZT_COMPONENT(MenuNavigation)
 public:
  zt::Ref<CloudInit> cloud;  ///< the statistics component, found at start by its object's name

  void MainMenu();
  /// Logs "playing_classic_mode" with the local time, then starts the classic game.
  void Play();
  void HighScores();
  void Credits();
  void LevelSelector();
  /// Opens the source-code page named by the setting menu.sourceCodeUrl.
  void SourceCode();
  /// Posts the session statistics, logs the logout event and ends the program at once.
  void Quit();

  void describe(zt::Fields& f) override;
  void onCreate() override;
  void onStart() override;
};
