#pragma once
// A threshold where the level's light changes: as the player walks over it the camera's darkness
// glides to this zone's, so one level can hold a lit hall, a dark passage and daylight at the end.
#include <span>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zt {
class Camera;
}

class DarkZone : public zt::Component {
  ZT_COMPONENT(DarkZone)
 public:
  zt::Ref<zt::Camera> camera;  ///< whose darkness changes
  float darkness = 0;        ///< the darkness past the threshold, 0 (none) to 1
  float fadeSeconds = 1;     ///< game seconds the change takes

  void describe(zt::Fields& f) override;
  void onTriggerEnter(zt::Collider2D& other) override;
  void frameTick() override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;

 private:
  bool fading_ = false;
  float from_ = 0;
  double since_ = 0;
};
