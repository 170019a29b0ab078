/*
 * Decides which canvases and objects are on screen by walking the object hierarchy. An object
 * belongs to the nearest canvas at or above it, and that canvas counts as shown only if the
 * canvases enclosing it are shown too.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <functional>

#include "platform/ui/Button.h"
#include "platform/core/Fields.h"
#include "platform/core/World.h"

namespace zt {

bool Canvas::shown() const {
  if (!enabled() || gameObject().destroyed() || !gameObject().activeInHierarchy()) return false;
  const GameObject* above = gameObject().parent();
  // The search starts at the parent; starting at this object would find this same canvas and
  // recurse without end.
  Canvas* outer = above ? canvasOf(*above) : nullptr;
  return !outer || outer->shown();
}

void Canvas::describe(Fields& f) {
  f.value("order", order);
  f.ref("defaultButton", defaultButton);
  f.ref("backButton", backButton);
  f.value("dim", dim);
}

Canvas* canvasOf(const GameObject& object) {
  for (const GameObject* at = &object; at; at = at->parent())
    if (auto* canvas = at->get<Canvas>()) return canvas;
  return nullptr;
}

bool onShownCanvas(const GameObject& object) {
  if (object.destroyed() || !object.activeInHierarchy()) return false;
  Canvas* canvas = canvasOf(object);
  return canvas && canvas->shown();
}

std::vector<Canvas*> shownCanvases(const World& world) {
  std::vector<Canvas*> out;
  // Asked several times a frame: the world keeps its canvases in hierarchy order, so a maze of
  // three hundred pellets is not walked for the handful of screens.
  for (Component* c : world.componentsOfKind(Canvas::kKind))
    if (auto* canvas = static_cast<Canvas*>(c); canvas->shown()) out.push_back(canvas);
  // Lowest order first, with ties left in hierarchy order: orders 1, 0, 1 come out as second,
  // first, third.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->order < b->order; });
  return out;
}

std::vector<GameObject*> canvasObjects(const Canvas& canvas) {
  std::vector<GameObject*> out;
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (o.destroyed() || !o.activeInHierarchy()) return;
    // A nested canvas owns its own subtree, so the walk stops there; the starting canvas is exempt
    // or the result would be empty.
    if (&o != &canvas.gameObject() && o.get<Canvas>()) return;
    out.push_back(&o);
    for (auto* child : o.children()) walk(*child);
  };
  walk(canvas.gameObject());
  return out;
}

}  // namespace zt
