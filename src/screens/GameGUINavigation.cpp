#include "screens/GameGUINavigation.h"

#include <string>
#include <vector>

#include "maze/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "screens/ScoreQuery.h"
#include "screens/highscoreTable.h"

namespace {

bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

/// Whether the name matches "^[a-zA-Z0-9]*$", whose end anchor also matches before one final
/// line feed.
bool lettersAndDigitsOnly(const std::string& name) {
  size_t end = name.size();
  // Only one line feed is dropped: "abc\n" passes, "abc\n\n" does not.
  if (end > 0 && name[end - 1] == '\n') --end;
  for (size_t i = 0; i < end; ++i)
    if (!isAsciiLetterOrDigit(name[i])) return false;
  return true;
}

/// The first failed check's message, or empty when the name may be recorded.
std::string nameProblem(const std::string& name) {
  // Order matters: the pattern check also accepts an empty name, so emptiness must be tested
  // first.
  if (name.empty()) return "Username cannot be empty";
  if (!lettersAndDigitsOnly(name)) return "Username can only consist alpha-numberic characters";
  // Only letters, digits and a final line feed are left here, so bytes are characters.
  if (name.size() > 10) return "Username cannot be longer than 10 characters";
  return {};
}

}  // namespace

void GameGUINavigation::describe(zt::Fields& f) {
  InGameScreens::describe(f);
  f.method("SubmitScores", [this] { SubmitScores(); });
}

void GameGUINavigation::onStart() {
  zt::GameObject* manager = zt::find("Game Manager");
  HT = manager ? manager->get<highscoreTable>() : nullptr;
  startSequence(ShowReadyScreen(initialDelay));
}

void GameGUINavigation::SubmitScores() {
  // The score is on its way to the service: a second press must not record or post it again.
  if (_posting) return;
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
  if (scoresOnline()) {
    _posting = true;
    startSequence(PostRecordedScore(name, score));
    return;
  }
  Menu();
}

// The cast carries the number across, so both enums must give each state the same value.
InGameScreens::RunState GameGUINavigation::runState() const { return static_cast<RunState>(GameManager::gameState); }

void GameGUINavigation::setRunState(RunState state) {
  GameManager::gameState = static_cast<GameManager::GameState>(state);
}

void GameGUINavigation::endRun() { GameManager::DestroySelf(); }

void GameGUINavigation::raiseLevel() { GameManager::Level += 1; }

void GameGUINavigation::clearPostedRun() {
  GameManager::score = 0;
  GameManager::Level = 0;
}

void GameGUINavigation::gameOverShown() { zt::log("Showing GAME OVER Screen"); }
