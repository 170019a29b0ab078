#pragma once
// The window as the player's options want it, and where it was last time: its place, size and
// full screen are stored when the run ends and put back when the next one opens its window.
#include "platform/video/Window.h"

namespace zt {
class StoredSettings;
}

/// Applies the options' full screen and window scale to the window as they change, takes a switch
/// made at the window itself (F11) into the options, and remembers the window's placement under
/// "WindowX", "WindowY", "WindowWidth" and "WindowHeight".
class WindowSettings {
 public:
  /// Puts the window back where it was (when it was stored and that place is on a display now), or
  /// sizes it by the window-scale option, then full screen when the options say so.
  WindowSettings(zt::Window& window, zt::StoredSettings& settings);
  /// Once a frame, before drawing.
  void update();
  /// Stores the window's placement (the run is ending).
  void remember();

  static constexpr const char* kXKey = "WindowX";
  static constexpr const char* kYKey = "WindowY";
  static constexpr const char* kWidthKey = "WindowWidth";
  static constexpr const char* kHeightKey = "WindowHeight";

 private:
  zt::Window& window_;
  zt::StoredSettings& settings_;
  bool fullScreen_ = false;
  int scale_ = 0;
};
