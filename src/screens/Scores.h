#pragma once
// The online panel of the score list scene: renders the rows into its own text element.
#include <vector>

#include "platform/core/Component.h"
#include "screens/ScoreManager.h"

namespace zt {
class Text;
}

class Scores : public zt::Component {
  ZT_COMPONENT(Scores)
 public:
  zt::Ref<ScoreManager> scoreManager;  ///< set in the scene; nothing reads it

 private:
  zt::Ref<zt::Text> scores_txt;

 public:
  /// One line per row: the score, three tabs below 1000 (else two), the name, a line feed.
  void UpdateGUIText(const std::vector<ScoreManager::Score>& scoreList);

  void describe(zt::Fields& f) override;
};
