#include "screens/InGameScreens.h"

#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

void InGameScreens::show(const zt::Ref<zt::Canvas>& canvas, bool shown) {
  if (canvas) canvas->setEnabled(shown);
}

bool InGameScreens::showing(const zt::Ref<zt::Canvas>& canvas) { return canvas && canvas->enabled(); }

zt::Text* InGameScreens::secondText(const zt::GameObject& object) {
  std::vector<zt::Text*> texts = object.getInChildren<zt::Text>();
  return texts.size() >= 2 ? texts[1] : nullptr;
}

void InGameScreens::describe(zt::Fields& f) {
  f.value("initialDelay", initialDelay);
  f.ref("PauseCanvas", PauseCanvas);
  f.ref("QuitCanvas", QuitCanvas);
  f.ref("ReadyCanvas", ReadyCanvas);
  f.ref("ScoreCanvas", ScoreCanvas);
  f.ref("ErrorCanvas", ErrorCanvas);
  f.ref("GameOverCanvas", GameOverCanvas);
  f.ref("MenuButton", MenuButton);
  f.method("TogglePause", [this] { TogglePause(); });
  f.method("ToggleQuit", [this] { ToggleQuit(); });
  f.method("Menu", [this] { Menu(); });
  f.method("LoadLevel", [this] { LoadLevel(); });
  f.method("ToggleErrorMsg", [this](const std::string& s) { ToggleErrorMsg(s); });
}

void InGameScreens::onCreate() {
  // During play it is the only button on screen, so the selection would rest on it and Return (or
  // a gamepad's A) would pause the game. Keyboards and gamepads pause with Escape and Start; the
  // button is there for the pointer.
  if (MenuButton) MenuButton->selectable = false;
  // The screens live exactly as long as a game is being played: the menus' music steps back for
  // the game's own sounds and comes forward again once the scene that holds them is left.
  zt::setMusicDucked(true);
}

void InGameScreens::onDestroy() { zt::setMusicDucked(false); }

void InGameScreens::frameTick() {
  // Another window took the focus, the window was minimised or the pad in use went away: the game
  // stops where it is, and only the player resumes it (the same frame's Escape does not).
  if (zt::input().interrupted() && !_paused && !quit && runState() != kScores) {
    TogglePause();
    return;
  }
  // A gamepad's B is "back": it steps back out of every screen Escape does, but it is not a
  // pause button, so it never stops a game in play.
  bool back = zt::input().keyDown("Escape") ||
              (zt::input().keyDown(zt::kPadBackKey) && (_paused || quit || runState() == kScores));
  if (!back) return;
  if (runState() == kScores)
    Menu();
  else if (quit)
    ToggleQuit();
  else
    TogglePause();
}

void InGameScreens::H_ShowReadyScreen() { startSequence(ShowReadyScreen(initialDelay)); }

void InGameScreens::H_ShowGameOverScreen() { startSequence(ShowGameOverScreen()); }

void InGameScreens::getScoresMenu() {
  zt::setTimeScale(0);
  setRunState(kScores);
  if (MenuButton) MenuButton->setEnabled(false);
  show(ScoreCanvas, true);
  if (zt::GameObject* joystick = zt::find("Joystick")) joystick->setActive(false);
}

void InGameScreens::ToggleErrorMsg(const std::string& errorMsg) {
  if (showing(ErrorCanvas)) {
    show(ScoreCanvas, true);
    show(ErrorCanvas, false);
    return;
  }
  show(ScoreCanvas, false);
  show(ErrorCanvas, true);
  if (ErrorCanvas)
    if (zt::Text* message = secondText(ErrorCanvas->gameObject())) message->setText(errorMsg);
}

void InGameScreens::TogglePause() {
  if (_paused) {
    zt::setTimeScale(1);
    show(PauseCanvas, false);
    _paused = false;
    if (MenuButton) MenuButton->setEnabled(true);
  } else {
    show(PauseCanvas, true);
    zt::setTimeScale(0);
    _paused = true;
    if (MenuButton) MenuButton->setEnabled(false);
  }
  zt::log(std::string("PauseCanvas enabled: ") + (showing(PauseCanvas) ? "True" : "False"));
}

void InGameScreens::ToggleQuit() {
  if (quit) {
    show(PauseCanvas, true);
    show(QuitCanvas, false);
    quit = false;
  } else {
    show(QuitCanvas, true);
    show(PauseCanvas, false);
    quit = true;
  }
}

void InGameScreens::Menu() {
  zt::loadScene("menu");
  zt::setTimeScale(1);
  endRun();
}

void InGameScreens::LoadLevel() {
  raiseLevel();
  zt::loadScene("game");
}

zt::Sequence InGameScreens::ShowReadyScreen(float seconds) {
  setRunState(kInit);
  show(ReadyCanvas, true);
  zt::playSound("ready");
  co_await zt::WaitForSeconds{seconds};
  show(ReadyCanvas, false);
  setRunState(kGame);
}

zt::Sequence InGameScreens::ShowGameOverScreen() {
  gameOverShown();
  show(GameOverCanvas, true);
  co_await zt::WaitForSeconds{2};
  Menu();
}
