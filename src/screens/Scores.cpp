/*
 * Builds the whole panel text in one string and hands it over in a single call, so an empty list
 * blanks the panel.
 */
#include "screens/Scores.h"

#include <string>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

void Scores::describe(zt::Fields& f) { f.ref("scoreManager", scoreManager); }

void Scores::UpdateGUIText(const std::vector<ScoreManager::Score>& scoreList) {
  // Looked up on every call, so no earlier hook has to run first.
  scores_txt = get<zt::Text>();
  zt::log("Updating GUIText: scorelist count=" + std::to_string(scoreList.size()));
  std::string text;
  for (const auto& row : scoreList) {
    text += std::to_string(row.score);
    text += row.score < 1000 ? "\t\t\t" : "\t\t";
    text += row.name;
    text += '\n';
  }
  if (scores_txt)
    scores_txt->setText(std::move(text));
  else
    zt::log("The Scores panel has no text element");
}
