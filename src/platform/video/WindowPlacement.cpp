// Where the desktop's window is and how big: it opens at a whole multiple of the reference size
// that fits the display, keeps its place, goes full screen and back, and rests while minimised.
#include "platform/video/Window.h"

#include <algorithm>

#include <SDL.h>

namespace zt {

namespace {

// While minimised a frame waits this long for an event: the game stays responsive to being
// restored without spinning at full speed behind the task bar.
constexpr int kHiddenFrameMs = 100;
// How long a new window waits, at most, to learn its frame before it is placed: a window manager
// answers in a few milliseconds; without one, the wait is all there is to it.
constexpr int kFrameWaits = 25;
constexpr int kFrameWaitMs = 8;

// The part of the window's display that windows may use (the reference size when SDL cannot tell).
SDL_Rect usableBounds(SDL_Window* window) {
  int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  SDL_Rect usable{0, 0, 448, 704};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.h <= 0) usable = {0, 0, 448, 704};
  return usable;
}

int largestMultiple(const SDL_Rect& usable) { return std::min(usable.w / 448, usable.h / 704); }

}  // namespace

Vec2i Window::defaultWindowSize() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return {448, 704};
  return multipleThatFits(usable, 85);
}

bool Window::sizesItsWindow() const { return true; }

bool Window::offersFullscreen() const { return true; }

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::setFullscreen(bool on) {
  if (on == fullscreen()) return;
  // Kept before going full screen: the window comes back to it, and it is what is remembered.
  if (on) windowed_ = placement();
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!on && windowed_.w > 0) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
}

Window::Placement Window::placement() const {
  if (fullscreen()) return windowed_;
  Placement p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  SDL_GetWindowSize(window_, &p.w, &p.h);
  return p;
}

void Window::setScale(int scale) {
  SDL_Rect usable = usableBounds(window_);
  int largest = largestMultiple(usable);
  Placement p;
  if (scale >= 1 && scale <= largest) {
    p.w = 448 * scale;
    p.h = 704 * scale;
  } else {
    // The size a new window opens at: the largest whole multiple within 85% of the display.
    Vec2i fit = multipleThatFits(usable, 85);
    p.w = fit.x;
    p.h = fit.y;
  }
  p.x = usable.x + (usable.w - p.w) / 2;
  p.y = usable.y + (usable.h - p.h) / 2;
  if (fullscreen()) {
    windowed_ = p;
    return;
  }
  SDL_SetWindowSize(window_, p.w, p.h);
  SDL_SetWindowPosition(window_, p.x, p.y);
}

void Window::restore(const Placement& placement) {
  if (placement.w < 112 || placement.h < 176) return;
  // A window whose middle is on no display (a monitor unplugged since) would be lost off screen.
  SDL_Point middle{placement.x + placement.w / 2, placement.y + placement.h / 2};
  bool onDisplay = false;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&middle, &bounds)) onDisplay = true;
  }
  if (!onDisplay) return;
  waitForFrame();
  SDL_SetWindowSize(window_, placement.w, placement.h);
  SDL_SetWindowPosition(window_, placement.x, placement.y);
}

void Window::waitForFrame() {
  // A place is the client area's (SDL reports it so), and SDL puts the client area there only once
  // it knows the frame a window manager put around it; until then the manager takes it as the
  // frame's place, and the window would creep by the title bar's height at every start. The frame
  // is known a few events after the window first shows; with no manager there is none to wait for.
  for (int tries = 0; tries < kFrameWaits; ++tries) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 || top || left || bottom || right) return;
    SDL_PumpEvents();
    SDL_Delay(kFrameWaitMs);
  }
}

int Window::largestWindowScale() const { return std::max(1, largestMultiple(usableBounds(window_))); }

int Window::setWindowScale(int multiple) {
  int chosen = std::clamp(multiple, 1, largestWindowScale());
  setFullscreen(false);
  setScale(chosen);
  return chosen;
}

ScaleMode Window::startingScaleMode() { return ScaleMode::Whole; }

void Window::waitWhileMinimised() { SDL_WaitEventTimeout(nullptr, kHiddenFrameMs); }

}  // namespace zt
