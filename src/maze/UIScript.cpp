#include "maze/UIScript.h"

#include <string>

#include "maze/GameManager.h"
#include "maze/LifeIcons.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/highscoreTable.h"

namespace {
// The lives a run starts with; the scene shows one icon for each.
constexpr int32_t kStartLives = 3;
}  // namespace

void UIScript::describe(zt::Fields& f) { f.refs("lives", lives); }

void UIScript::onStart() {
  // The scene orders its texts high score, score, level.
  std::vector<zt::Text*> texts = gameObject().getInChildren<zt::Text>();
  if (texts.size() > 0) txt_high = texts[0];
  if (texts.size() > 1) txt_score = texts[1];
  if (texts.size() > 2) txt_level = texts[2];
  // A new level's HUD comes with the full row; show only the lives carried over. The row may be
  // shorter than the lives lost (two lost in one step), so stop when it is empty.
  removeLifeIcons(lives, kStartLives - GameManager::lives);
}

void UIScript::frameTick() {
  if (zt::GameObject* manager = zt::find("Game Manager"))
    if (auto* table = manager->get<highscoreTable>()) high = table->highest();
  score = GameManager::score;
  if (txt_score) txt_score->setText("Score\n" + std::to_string(score));
  if (txt_high) txt_high->setText("High Score\n" + std::to_string(high));
  if (txt_level) txt_level->setText("Level\n" + std::to_string(GameManager::Level + 1));
}
