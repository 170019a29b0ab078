#pragma once
// Wire boxes drawn over a frame for debugging (only with EngineOptions::debugDraw).
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace zt {

/// One queued wire box in world units.
struct DebugBox {
  Vec2 center;
  Vec2 size;
  Color color;
};

/// The boxes queued in the current frame; the queue empties when the next frame starts.
class DebugDrawQueue : public EngineSystem {
 public:
  /// Queues a box for this frame (ignored unless debug drawing is on).
  void add(const DebugBox& box);
  /// The boxes queued so far in this frame.
  const std::vector<DebugBox>& boxes() const { return boxes_; }
  void afterInput(Engine& engine) override;

 private:
  std::vector<DebugBox> boxes_;
};

/// Queues a wire box (world units) drawn at the end of this frame when debug drawing is on.
void debugDrawBox(Vec2 center, Vec2 size, Color color);

}  // namespace zt
