// The browser's window is the page's canvas: the page gives it the largest size of the picture's
// shape that fits the viewport (web/page/page.css), and SDL draws into it at the screen's device
// pixel ratio. So nothing here moves or sizes it; full screen is the browser's own.
#include "platform/video/Window.h"

#include <algorithm>

#include <SDL.h>
#include <emscripten.h>

namespace {

// The Fullscreen API, which SDL's driver asks for the canvas; a phone's browser may have none
// for anything but a video (an iPhone's), or a frame's permissions may withhold it.
EM_JS(int, pageMayFillTheScreen, (),
      { return document.fullscreenEnabled || document.webkitFullscreenEnabled ? 1 : 0; });

}  // namespace

namespace zt {

// SDL takes the canvas's size from the page's style; this is only where it starts from.
Vec2i Window::defaultWindowSize() { return {448, 704}; }

ScaleMode Window::startingScaleMode() { return ScaleMode::Fit; }

// A hidden tab runs no animation frames at all.
void Window::waitWhileMinimised() {}

// The page gives the canvas its size, from the browser's viewport.
bool Window::sizesItsWindow() const { return false; }

bool Window::offersFullscreen() const { return pageMayFillTheScreen() != 0; }

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

// The browser asks for the player's gesture first; SDL waits for the next touch, click or key.
void Window::setFullscreen(bool on) {
  if (on == fullscreen() || (on && !offersFullscreen())) return;
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Nothing to remember: the next visit's page sizes the canvas again.
Window::Placement Window::placement() const { return {}; }

void Window::setScale(int) {}

void Window::restore(const Placement&) {}

// The whole multiple the page's canvas holds now; the page, not the game, gives it its size.
int Window::largestWindowScale() const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return 1;
  return std::max(1, std::min(w / 448, h / 704));
}

int Window::setWindowScale(int) {
  setFullscreen(false);
  return largestWindowScale();
}

}  // namespace zt
