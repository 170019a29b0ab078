#include "platform/video/RenderInterpolation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace zt {

void RenderInterpolation::beginFrame(Engine& engine, double aheadSeconds) {
  ++frame_;
  tick_ = engine.clock().ticks();
  alpha_ = static_cast<float>(std::clamp(engine.clock().tickFractionAfter(aheadSeconds), 0.0, 1.0));
}

Vec2 RenderInterpolation::drawnPosition(const GameObject& object, float& degrees) {
  float nowDegrees = 0;
  Vec2 now = object.position(nowDegrees).xy();
  degrees = nowDegrees;
  auto [it, added] = tracks_.try_emplace(object.id());
  Track& t = it->second;
  t.frame = frame_;
  if (added) {
    t = {now, now, nowDegrees, nowDegrees, tick_, frame_};
    return now;
  }
  if (t.tick != tick_) {
    // One tick on: the old current is the previous state. More than one (it went undrawn, or the
    // frame ran several): there is no state one tick back to start from.
    bool next = tick_ - t.tick == 1;
    t.previous = next ? t.current : now;
    t.previousDegrees = next ? t.currentDegrees : nowDegrees;
    t.current = now;
    t.currentDegrees = nowDegrees;
    t.tick = tick_;
  } else if (!(now == t.current) || nowDegrees != t.currentDegrees) {
    t.previous = t.current = now;
    t.previousDegrees = t.currentDegrees = nowDegrees;
  }
  Vec2 step = t.current - t.previous;
  // The short way round, so a turn through 180 degrees does not spin the long way.
  float turn = std::remainder(t.currentDegrees - t.previousDegrees, 360.0f);
  if (std::fabs(step.x) > kJump || std::fabs(step.y) > kJump || std::fabs(turn) > kJumpDegrees) return now;
  degrees = t.currentDegrees - turn * (1 - alpha_);
  return t.previous + step * alpha_;
}

void RenderInterpolation::endFrame() {
  for (auto it = tracks_.begin(); it != tracks_.end();)
    it = it->second.frame == frame_ ? std::next(it) : tracks_.erase(it);
}

}  // namespace zt
