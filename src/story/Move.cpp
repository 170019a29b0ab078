/*
 * Slides its object along its left axis every frame and destroys it at the first trigger contact.
 */
#include "story/Move.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

void Move::describe(zt::Fields& f) { f.value("speed", speed); }

void Move::frameTick() {
  zt::GameObject& self = gameObject();
  // Scaling by the frame's delta keeps the pace independent of frame rate: speed 2 over 0.05 s
  // gives 0.1 units.
  zt::Vec2 step = self.left() * (speed * zt::deltaTime());
  self.setPosition(self.position() + zt::Vec3(step));
}

void Move::onTriggerEnter(zt::Collider2D& /*other*/) { zt::destroy(gameObject()); }

bool Move::traceActor(std::string& /*state*/) const { return true; }
