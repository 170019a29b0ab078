#pragma once
// Colliders for the tiles of a Tilemap.
#include "platform/physics/Physics2D.h"

namespace zt {

/// One static box per tile cell of the Tilemap on the same object, exactly covering the cell, so
/// line casts stop at tile edges.
class TilemapCollider2D : public Collider2D {
  ZT_COMPONENT(TilemapCollider2D)
 public:
  void describe(Fields& f) override;

 protected:
  void makeFixtures(b2Body& body) override;
  /// Cells lie on the world axes (a Tilemap ignores its object's rotation), and so do their boxes.
  bool turnsWithObject() const override { return false; }
};

}  // namespace zt
