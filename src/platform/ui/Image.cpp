/*
 * Exposes the picture's sheet, frame and colour as named fields.
 */
#include "platform/ui/Image.h"

#include "platform/core/Fields.h"

namespace zt {

void Image::describe(Fields& f) {
  f.value("sheet", sheet);
  f.value("frame", frame);
  f.value("color", color);
}

}  // namespace zt
