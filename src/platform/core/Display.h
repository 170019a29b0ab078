#pragma once
// The game's window as game code may steer it (an options screen): full screen, the window's size
// in whole multiples, how the picture is scaled and drawn. Headless runs have none.
#include "platform/core/Math.h"

namespace zt {

/// How the picture is scaled into a window.
enum class ScaleMode {
  /// The largest whole-number scale that fits, so every art pixel is the same square of output
  /// pixels; only an output smaller than the reference itself is scaled down freely.
  Whole,
  /// The largest scale that fits, whole-number only when that keeps at least 90% of the width.
  Fit,
};

/// A window the engine draws into. The runner that opens one hands it to the engine
/// (Engine::setDisplay); `zt::display()` gives it to game code, or nullptr when there is none.
class Display {
 public:
  virtual ~Display() = default;
  /// Whether the window fills the screen.
  virtual bool fullscreen() const = 0;
  /// Goes to full screen (the desktop's own mode, no mode change) or back to a window.
  virtual void setFullscreen(bool on) = 0;
  /// Leaves full screen and sizes the window to `multiple` times the reference size (448 x 704),
  /// the largest multiple that fits the display when that one does not (at least 1). Returns the
  /// multiple used.
  virtual int setWindowScale(int multiple) = 0;
  /// The largest whole multiple of the reference size the usable area of the window's display
  /// holds (at least 1): larger ones cannot be shown as a window there.
  virtual int largestWindowScale() const = 0;
  /// How the picture is scaled into the window, from the next frame on.
  virtual void setScaleMode(ScaleMode mode) = 0;
  virtual ScaleMode scaleMode() const = 0;
  /// Whether the world is drawn between its last two physics ticks (smooth motion; on by default).
  virtual void setInterpolation(bool on) = 0;
  virtual bool interpolating() const = 0;
  /// Whether the screen is a touch screen, where the on-screen sticks are how the game is played.
  virtual bool touchScreen() const = 0;
  /// Whether setWindowScale sizes the window. Where something else gives it its size (a browser's
  /// page), window scales mean nothing and an options screen offers none.
  virtual bool sizesItsWindow() const = 0;
  /// Whether the window can fill the screen here (a browser may keep the page from doing so).
  virtual bool offersFullscreen() const = 0;
};

}  // namespace zt
