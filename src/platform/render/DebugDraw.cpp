/*
 * Collects debug boxes for one frame: debugDrawBox appends to the engine's queue, which afterInput
 * empties.
 */
#include "platform/render/DebugDraw.h"

namespace zt {

void DebugDrawQueue::add(const DebugBox& box) { boxes_.push_back(box); }

void DebugDrawQueue::afterInput(Engine& /*engine*/) { boxes_.clear(); }

void debugDrawBox(Vec2 center, Vec2 size, Color color) {
  Engine& engine = Engine::current();
  if (!engine.options().debugDraw) return;
  // An engine without the queue system drops the box.
  if (auto* queue = engine.system<DebugDrawQueue>()) queue->add({center, size, color});
}

}  // namespace zt
