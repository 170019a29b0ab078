/*
 * Describes a sprite's sheet, frame, color and order as named fields.
 */
#include "platform/SpriteRenderer.h"

#include "platform/Fields.h"

namespace zt {

void SpriteRenderer::describe(Fields& f) {
  f.value("sheet", sheet);
  f.value("frame", frame_);
  f.value("color", color);
  f.value("order", order);
}

}  // namespace zt
