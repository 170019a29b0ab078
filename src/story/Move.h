#pragma once
// A story hazard that slides sideways through the level until it touches anything.
#include <string>

#include "platform/core/Component.h"

/// Slides its object along the object's own left axis, so the scene's rotation sets the way
/// (turned by 90 it slides down), and removes the object at its first trigger contact, whatever
/// it touched. The object needs a collider; a trigger collider with a Rigidbody2D beside it also
/// meets walls and other static colliders.
class Move : public zt::Component {
  ZT_COMPONENT(Move)
 public:
  float speed = 0;  ///< world units per second

  void describe(zt::Fields& f) override;
  /// Moves by `speed` × the game clock's frame delta (nothing while the time scale is 0).
  void frameTick() override;
  /// Any collider at all ends the slide: the object is destroyed.
  void onTriggerEnter(zt::Collider2D& other) override;
  /// The sliding object is traced as an actor.
  bool traceActor(std::string& state) const override;
};
