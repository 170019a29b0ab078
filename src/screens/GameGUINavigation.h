#pragma once
// The screens over a running classic game: ready, pause, quit confirmation, score entry with its
// error screen, game over; the way back to the menu and on to the next level.
#include <string>

#include "platform/Component.h"
#include "platform/Sequence.h"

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
  float initialDelay = 2.5f;  ///< seconds the ready screen stays up
  zt::Ref<zt::Canvas> PauseCanvas;
  zt::Ref<zt::Canvas> QuitCanvas;
  zt::Ref<zt::Canvas> ReadyCanvas;
  zt::Ref<zt::Canvas> ScoreCanvas;
  zt::Ref<zt::Canvas> ErrorCanvas;
  zt::Ref<zt::Canvas> GameOverCanvas;
  zt::Ref<zt::Button> MenuButton;
  zt::Ref<highscoreTable> HT;

  void H_ShowReadyScreen();
  void H_ShowGameOverScreen();
  void getScoresMenu();
  void SubmitScores();
  void ToggleErrorMsg(const std::string& errorMsg);
  void TogglePause();
  void ToggleQuit();
  void Menu();
  void LoadLevel();
  zt::Sequence ShowReadyScreen(float seconds);
  zt::Sequence ShowGameOverScreen();

  void describe(zt::Fields& f) override;
  void onStart() override;
  void frameTick() override;
};
