#include "screens/MenuCharacter.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

namespace {
// Steps a frame tick takes one by one before it takes the rest at once.
constexpr int kStepsOneByOne = 16;
}  // namespace

void MenuCharacter::describe(zt::Fields& f) {
  f.value("speed", speed);
  f.value("fromX", fromX);
  f.value("toX", toX);
  f.value("frames", frames);
  f.value("frameSeconds", frameSeconds);
}

void MenuCharacter::frameTick() {
  float dt = zt::deltaTime();
  if (auto* rect = get<zt::UIRect>()) {
    zt::Vec2 p = rect->anchoredPosition();
    p.x += speed * dt;
    bool past = speed >= 0 ? p.x > toX : p.x < toX;
    if (past) p.x = fromX;
    rect->setAnchoredPosition(p);
  }
  auto* image = get<zt::Image>();
  if (!image || frames.empty() || frameSeconds <= 0) return;
  _shown += dt;
  // Step by step as the pictures are meant to go; a frame time so short next to the time shown
  // that taking it off changes nothing (1e-28 s) would never end that loop, so whatever steps
  // remain after a few are taken at once.
  for (int i = 0; _shown >= frameSeconds && i < kStepsOneByOne; ++i) {
    _shown -= frameSeconds;
    _frame = (_frame + 1) % frames.size();
  }
  if (_shown >= frameSeconds) {
    double steps = std::floor(static_cast<double>(_shown) / frameSeconds);
    _frame = (_frame + static_cast<size_t>(std::fmod(steps, static_cast<double>(frames.size())))) % frames.size();
    _shown = std::fmod(_shown, frameSeconds);
  }
  image->frame = frames[_frame];
}
