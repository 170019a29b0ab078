/*
 * Fades the camera's darkness linearly from its value at the player's entry to the zone's own: the
 * trigger stores the starting value and time, and the frame tick works out the level from them
 * until the fade completes.
 */
#include "story/DarkZone.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/Camera.h"
#include "story/PlayerContact.h"

void DarkZone::describe(zt::Fields& f) {
  f.ref("camera", camera);
  f.value("darkness", darkness);
  f.value("fadeSeconds", fadeSeconds);
}

void DarkZone::onTriggerEnter(zt::Collider2D& other) {
  if (!isPlayer(other) || !camera) return;
  fading_ = true;
  // Starting from the current value lets an entry during another fade carry on without a jump.
  from_ = camera->darkness;
  since_ = zt::time();
}

void DarkZone::frameTick() {
  if (!fading_ || !camera) return;
  // A duration of zero or less skips the division and finishes in one tick.
  float t = fadeSeconds > 0 ? static_cast<float>((zt::time() - since_) / fadeSeconds) : 1;
  t = std::clamp(t, 0.0f, 1.0f);
  camera->darkness = from_ + (darkness - from_) * t;
  if (t >= 1) fading_ = false;
}

std::span<const std::string_view> DarkZone::triggerPartners() const { return kPlayerNames; }
