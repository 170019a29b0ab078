#pragma once
// The last room's welcome: as the player walks in, the victory screen comes up with the run's total
// time and lives lost, counting on until the way out is taken.
#include <span>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zt {
class Canvas;
class Text;
}  // namespace zt

class RunSummary : public zt::Component {
  ZT_COMPONENT(RunSummary)
 public:
  zt::Ref<zt::Canvas> screen;  ///< shown once the player arrives ("YOU ESCAPED!")
  zt::Ref<zt::Text> summary;   ///< "TIME 4:12.5   2 LIVES LOST"

  void describe(zt::Fields& f) override;
  void onTriggerEnter(zt::Collider2D& other) override;
  void frameTick() override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;

 private:
  bool arrived_ = false;
};
