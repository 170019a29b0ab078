#pragma once
// A screen of UI laid over the world; its enabled flag shows or hides it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace zt {

class Button;
class World;

/// A UI screen. Shown while the component is enabled and its object is active (and any canvas
/// above it is shown). Its rectangle is the whole reference screen.
class Canvas final : public Component {
  ZT_COMPONENT(Canvas)
 public:
  /// Drawing order among canvases: higher draws later (on top); equal orders keep scene order.
  int order = 0;
  /// The button that Return in one of this canvas's text-entry fields clicks; also selected first.
  Ref<Button> defaultButton;
  /// The button "back" (Escape, the bound pause key, a gamepad's B) clicks while this is the
  /// topmost canvas with buttons; the UI then takes the key, so nothing else also acts on it.
  Ref<Button> backButton;
  /// A full-screen colour drawn behind the canvas's elements; alpha 0 draws nothing.
  Color dim{0, 0, 0, 0};

  /// Whether the canvas is on screen now.
  bool shown() const;

  void describe(Fields& f) override;
};

/// The canvas an object belongs to: its own or its nearest ancestor's, or nullptr.
Canvas* canvasOf(const GameObject& object);
/// Whether the object is active and lies on a shown canvas (UI elements draw and take input then).
bool onShownCanvas(const GameObject& object);
/// The shown canvases in drawing order (by `order`, then scene order): the last one is on top.
std::vector<Canvas*> shownCanvases(const World& world);
/// The active objects that belong to `canvas` (its own object first, then depth first in scene
/// order), leaving out nested canvases and their objects.
std::vector<GameObject*> canvasObjects(const Canvas& canvas);

}  // namespace zt
