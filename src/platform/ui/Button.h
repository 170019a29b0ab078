#pragma once
// A clickable control of a canvas.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace zt {

/// Calls its bindings in order when clicked (pointer, script, or Return while selected). Draws a
/// plain background unless its object has an Image, and marks selection and hover.
class Button : public Component {
  ZT_COMPONENT(Button)
 public:
  /// A button that is not interactable ignores clicks and cannot be selected.
  bool interactable = true;
  /// Whether keyboard and gamepad navigation may put the selection on it (and Return click it).
  /// A button that is not selectable still answers the pointer and script clicks.
  bool selectable = true;
  /// The calls made on a click, in order.
  std::vector<MethodBinding> onClick;

  /// Clicks the button: nothing happens unless it is interactable, enabled, active and on a
  /// shown canvas.
  void click();
  /// Whether a click would do anything now (the same conditions as `click`).
  bool available() const;
  /// Whether the selection may rest on it now: available and selectable.
  bool selectableNow() const { return selectable && available(); }

  void describe(Fields& f) override;
};

}  // namespace zt
