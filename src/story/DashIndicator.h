#pragma once
// The HUD's dash-ready mark: lit while the player may dash, dimmed while the dash cools down, with
// a text that says which.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace zt {
class Image;
class Text;
}  // namespace zt
class PlayerControllerStoryMode;

class DashIndicator : public zt::Component {
  ZT_COMPONENT(DashIndicator)
 public:
  zt::Ref<PlayerControllerStoryMode> player;  ///< whose dash is shown
  zt::Ref<zt::Image> icon;                    ///< tinted `ready` or `cooling`
  zt::Ref<zt::Text> label;                    ///< "DASH" when ready, the seconds left otherwise
  zt::Color ready{1, 0.92f, 0.2f, 1};
  zt::Color cooling{0.35f, 0.35f, 0.4f, 1};

  void describe(zt::Fields& f) override;
  void frameTick() override;
};
