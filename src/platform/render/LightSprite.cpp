/*
 * Matches a sprite's frame to a light's state on each frame tick.
 */
#include "platform/render/LightSprite.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"

namespace zt {

void LightSprite::describe(Fields& f) {
  f.ref("light", light);
  f.value("litFrame", litFrame);
  f.value("darkFrame", darkFrame);
}

void LightSprite::frameTick() {
  auto* sprite = get<SpriteRenderer>();
  if (!sprite || !light) return;
  // lit() also needs the light enabled and its object active, so a light switched on but disabled
  // shows darkFrame.
  const std::string& frame = light->lit() ? litFrame : darkFrame;
  sprite->setFrame(frame);
}

}  // namespace zt
