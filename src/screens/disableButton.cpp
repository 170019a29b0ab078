/*
 * Describes the button reference and both picture names as named fields.
 */
#include "screens/disableButton.h"

#include "platform/ui/Button.h"
#include "platform/core/Fields.h"

void disableButton::describe(zt::Fields& f) {
  f.ref("target", target);
  f.value("unlocked", unlocked);
  f.value("locked", locked);
}
