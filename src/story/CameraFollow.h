#pragma once
// Keeps the camera at its starting offset from the player, copying every move exactly.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class CameraFollow : public zt::Component {
  ZT_COMPONENT(CameraFollow)
 public:
  zt::Ref<zt::GameObject> player;  ///< the object followed
  zt::Vec3 offset;                 ///< own position minus the player's at start, depth included

  void describe(zt::Fields& f) override;
  void onStart() override;
  /// After every frame tick, so the player has moved for the frame before the camera copies it.
  void lateFrameTick() override;
};
