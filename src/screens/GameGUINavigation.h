#pragma once
// The screens over a running classic game: ready, pause, quit confirmation, score entry with its
// error screen, game over; the way back to the menu and on to the next level.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace zt {
class Button;
class Canvas;
}  // namespace zt
class highscoreTable;

class GameGUINavigation : public zt::Component {
  ZT_COMPONENT(GameGUINavigation)
 private:
  bool _paused = false;
  bool quit = false;
  std::string _errorMsg;

 public:
  float initialDelay = 2.5f;           ///< seconds the ready screen stays up
  zt::Ref<zt::Canvas> PauseCanvas;     ///< pause screen
  zt::Ref<zt::Canvas> QuitCanvas;      ///< quit-confirmation screen
  zt::Ref<zt::Canvas> ReadyCanvas;     ///< ready screen shown before play
  zt::Ref<zt::Canvas> ScoreCanvas;     ///< score entry; holds the name's text-entry field
  zt::Ref<zt::Canvas> ErrorCanvas;     ///< score entry's error screen; its second text shows the message
  zt::Ref<zt::Canvas> GameOverCanvas;  ///< game-over screen
  zt::Ref<zt::Button> MenuButton;      ///< in-game menu button, off while paused and in score entry
  zt::Ref<highscoreTable> HT;          ///< the local table of "Game Manager", found at start

  /// Starts another run of the ready screen for `initialDelay`.
  void H_ShowReadyScreen();
  /// Starts another run of the game-over screen.
  void H_ShowGameOverScreen();
  /// Opens score entry: the game stops, `Scores`, the joystick hidden.
  void getScoresMenu();
  /// Checks the typed name; records the run's score and leaves for the menu, or shows the error.
  void SubmitScores();
  /// Swaps score entry and its error screen; `errorMsg` is shown only when the error screen opens.
  void ToggleErrorMsg(const std::string& errorMsg);
  /// Pauses (time scale 0, pause screen) or resumes, and logs the pause screen's flag.
  void TogglePause();
  /// Swaps the pause screen and the quit confirmation; the game stays paused.
  void ToggleQuit();
  /// Leaves for the main menu: time scale 1 and the run ended.
  void Menu();
  /// Counts a cleared level and reloads the maze.
  void LoadLevel();
  /// The ready screen: `Init` for `seconds` of game time, then `Game`.
  zt::Sequence ShowReadyScreen(float seconds);
  /// The game-over screen for 2 seconds of game time, then the menu.
  zt::Sequence ShowGameOverScreen();
  /// Submits one score to the web score service (started by no screen; tests and tools start it).
  zt::Sequence AddScore(std::string name, int32_t score);
  /// Lowercase hexadecimal MD5 of the text's UTF-8 bytes (the service's check value).
  std::string Md5Sum(const std::string& strToEncrypt);

  void describe(zt::Fields& f) override;
  void onStart() override;
  void frameTick() override;
};
