/*
 * Lists the renderer's five fields by name, so scene loading and cloning reach even private
 * frame_.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Fields.h"

namespace zt {

void SpriteRenderer::describe(Fields& f) {
  f.value("sheet", sheet);
  f.value("frame", frame_);
  f.value("color", color);
  f.value("order", order);
  f.value("offset", offset);
}

}  // namespace zt
