#include "platform/ui/Button.h"

#include "platform/ui/Canvas.h"

namespace zt {

bool Button::available() const { return interactable && enabled() && onShownCanvas(gameObject()); }

void Button::click() {
  if (!available()) return;
  // A handler may replace the bindings (or destroy the button); the click runs what was bound.
  std::vector<MethodBinding> calls = onClick;
  for (auto& call : calls) call.invoke();
}

void Button::describe(Fields& f) {
  f.value("interactable", interactable);
  f.value("selectable", selectable);
  f.value("onClick", onClick);
}

}  // namespace zt
