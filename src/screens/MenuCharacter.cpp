/*
 * Moves a menu object along its row and steps through its pictures, both by the time that passed
 * since the last tick. Movement needs a UIRect and the animation needs an Image with frames;
 * either works without the other.
 */
#include "screens/MenuCharacter.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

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
    // The direction of travel decides which side of toX counts as past, so a negative speed needs
    // fromX to the right of toX.
    bool past = speed >= 0 ? p.x > toX : p.x < toX;
    if (past) p.x = fromX;
    rect->setAnchoredPosition(p);
  }
  auto* image = get<zt::Image>();
  if (!image || frames.empty() || frameSeconds <= 0) return;
  _shown += dt;
  // A long tick can skip several pictures and the remainder carries over: at 0.15 seconds each,
  // 0.35 advances two and keeps 0.05.
  while (_shown >= frameSeconds) {
    _shown -= frameSeconds;
    _frame = (_frame + 1) % frames.size();
  }
  image->frame = frames[_frame];
}
