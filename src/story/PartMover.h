#pragma once
// Moves a level part (the child) by its local position towards an end point at a steady speed;
// the swinging trap and the sliding gate are both made of it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class PartMover : public zt::Component {
 protected:
  zt::Ref<zt::GameObject> child;   // the moving part, moved by its local position
  zt::Ref<zt::GameObject> marker;  // marks the far end; only its local position at start is used
  float speed = 1;                 // world units per second
  zt::Vec3 posB;                   // the marker's local position at start
  zt::Vec3 nextPos;                // the end currently moved to

  /// Moves the child straight towards `nextPos` by at most `speed` × the frame's delta.
  void Move();
  /// Reads the far end from the marker and heads for it.
  void headForMarker();
  void describeParts(zt::Fields& f);

 public:
  /// The moving part and the far-end marker (unset when the scene names none).
  zt::GameObject* part() const { return child.get(); }
  zt::GameObject* farEnd() const { return marker.get(); }
  /// The end the part heads for.
  zt::Vec3 destination() const { return nextPos; }
  /// The trace follows the moving part.
  const zt::GameObject& tracedObject() const override { return child ? *child : gameObject(); }
};
