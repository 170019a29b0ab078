#include "screens/disableButton.h"

#include "platform/Button.h"
#include "platform/Fields.h"

void disableButton::describe(zt::Fields& f) {
  f.ref("target", target);
  f.value("unlocked", unlocked);
  f.value("locked", locked);
}
