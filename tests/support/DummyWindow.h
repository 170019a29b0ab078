#pragma once
// A real window on SDL's dummy video driver, so device input can be driven without a display.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/video/Window.h"

namespace zt::test {

/// A window on the dummy driver, or nullptr where SDL was built without it (the test skips).
inline std::unique_ptr<Window> dummyWindow() {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto window = Window::open(error);
  ::unsetenv("SDL_VIDEODRIVER");
  return window;
}

}  // namespace zt::test
