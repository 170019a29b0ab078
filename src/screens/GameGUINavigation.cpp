#include "screens/GameGUINavigation.h"

#include <string>
#include <vector>

#include "maze/GameManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/InputField.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "screens/highscoreTable.h"

namespace {

using State = GameManager::GameState;

void show(const zt::Ref<zt::Canvas>& canvas, bool shown) {
  if (canvas) canvas->setEnabled(shown);
}

bool showing(const zt::Ref<zt::Canvas>& canvas) { return canvas && canvas->enabled(); }

/// The second text element of an object and its descendants (depth first, the object's own
/// first): the screens keep the text that matters there.
zt::Text* secondText(const zt::GameObject& object) {
  std::vector<zt::Text*> texts = object.getInChildren<zt::Text>();
  return texts.size() >= 2 ? texts[1] : nullptr;
}

bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

/// Whether the name matches "^[a-zA-Z0-9]*$", whose end anchor also matches before one final
/// line feed.
bool lettersAndDigitsOnly(const std::string& name) {
  size_t end = name.size();
  if (end > 0 && name[end - 1] == '\n') --end;
  for (size_t i = 0; i < end; ++i)
    if (!isAsciiLetterOrDigit(name[i])) return false;
  return true;
}

/// The first failed check's message, or empty when the name may be recorded.
std::string nameProblem(const std::string& name) {
  if (name.empty()) return "Username cannot be empty";
  if (!lettersAndDigitsOnly(name)) return "Username can only consist alpha-numberic characters";
  // Only letters, digits and a final line feed are left here, so bytes are characters.
  if (name.size() > 10) return "Username cannot be longer than 10 characters";
  return {};
}

}  // namespace

void GameGUINavigation::describe(zt::Fields& f) {
  f.value("initialDelay", initialDelay);
  f.ref("PauseCanvas", PauseCanvas);
  f.ref("QuitCanvas", QuitCanvas);
  f.ref("ReadyCanvas", ReadyCanvas);
  f.ref("ScoreCanvas", ScoreCanvas);
  f.ref("ErrorCanvas", ErrorCanvas);
  f.ref("GameOverCanvas", GameOverCanvas);
  f.ref("MenuButton", MenuButton);
  f.method("SubmitScores", [this] { SubmitScores(); });
  f.method("TogglePause", [this] { TogglePause(); });
  f.method("ToggleQuit", [this] { ToggleQuit(); });
  f.method("Menu", [this] { Menu(); });
  f.method("LoadLevel", [this] { LoadLevel(); });
  f.method("ToggleErrorMsg", [this](const std::string& s) { ToggleErrorMsg(s); });
}

void GameGUINavigation::onStart() {
  zt::GameObject* manager = zt::find("Game Manager");
  HT = manager ? manager->get<highscoreTable>() : nullptr;
  startSequence(ShowReadyScreen(initialDelay));
}

void GameGUINavigation::frameTick() {
  if (!zt::input().keyDown("Escape")) return;
  if (GameManager::gameState == State::Scores)
    Menu();
  else if (quit)
    ToggleQuit();
  else
    TogglePause();
}

void GameGUINavigation::H_ShowReadyScreen() { startSequence(ShowReadyScreen(initialDelay)); }

void GameGUINavigation::H_ShowGameOverScreen() { startSequence(ShowGameOverScreen()); }

void GameGUINavigation::getScoresMenu() {
  zt::setTimeScale(0);
  GameManager::gameState = State::Scores;
  if (MenuButton) MenuButton->setEnabled(false);
  show(ScoreCanvas, true);
  if (zt::GameObject* joystick = zt::find("Joystick")) joystick->setActive(false);
}

void GameGUINavigation::SubmitScores() {
  int32_t score = GameManager::score;
  std::vector<zt::InputField*> fields =
      ScoreCanvas ? ScoreCanvas->gameObject().getInChildren<zt::InputField>() : std::vector<zt::InputField*>{};
  zt::Text* typed = fields.empty() ? nullptr : secondText(fields.front()->gameObject());
  if (!typed) {
    zt::log("ScoreCanvas has no text-entry field with a name text; nothing recorded");
    return;
  }
  std::string name = typed->text();
  if (std::string problem = nameProblem(name); !problem.empty()) {
    ToggleErrorMsg(problem);
    return;
  }
  if (HT)
    HT->AddHighscoreEntry(score, name);
  else
    zt::log("No highscoreTable on \"Game Manager\"; the score was not recorded");
  Menu();
}

void GameGUINavigation::ToggleErrorMsg(const std::string& errorMsg) {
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

void GameGUINavigation::TogglePause() {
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

void GameGUINavigation::ToggleQuit() {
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

void GameGUINavigation::Menu() {
  zt::loadScene("menu");
  zt::setTimeScale(1);
  GameManager::DestroySelf();
}

void GameGUINavigation::LoadLevel() {
  GameManager::Level += 1;
  zt::loadScene("game");
}

zt::Sequence GameGUINavigation::ShowReadyScreen(float seconds) {
  GameManager::gameState = State::Init;
  show(ReadyCanvas, true);
  co_await zt::WaitForSeconds{seconds};
  show(ReadyCanvas, false);
  GameManager::gameState = State::Game;
}

zt::Sequence GameGUINavigation::ShowGameOverScreen() {
  zt::log("Showing GAME OVER Screen");
  show(GameOverCanvas, true);
  co_await zt::WaitForSeconds{2};
  Menu();
}
