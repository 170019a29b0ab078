#pragma once
// The classic HUD: score, high score and level texts, and the row of life icons.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace zt {
class Image;
class Text;
}  // namespace zt

class UIScript : public zt::Component {
  ZT_COMPONENT(UIScript)
 public:
  int32_t high = 0;                       ///< the high score shown
  int32_t score = 0;                      ///< the score shown
  std::vector<zt::Ref<zt::Image>> lives;  ///< the life icons, first to last

 private:
  zt::Ref<zt::Text> txt_score;
  zt::Ref<zt::Text> txt_high;
  zt::Ref<zt::Text> txt_level;

 public:
  UIScript() { lives.reserve(3); }
  void describe(zt::Fields& f) override;
  void onStart() override;
  void frameTick() override;
};
