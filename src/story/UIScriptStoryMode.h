#pragma once
// The story HUD's row of life icons; the run manager removes one per lost life.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zt {
class Image;
}

class UIScriptStoryMode : public zt::Component {
  ZT_COMPONENT(UIScriptStoryMode)
 public:
  std::vector<zt::Ref<zt::Image>> lives;  ///< the life icons, first to last; the last goes next

  UIScriptStoryMode() { lives.reserve(3); }
  void describe(zt::Fields& f) override;
  void onStart() override;
};
