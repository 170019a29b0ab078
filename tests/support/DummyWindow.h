#pragma once
// A real window on SDL's dummy video driver, so device input can be driven without a display.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/video/Window.h"

namespace zt::test {

/// A window on the dummy driver, or nullptr where SDL was built without it (the test skips);
/// `error`, when given, gets SDL's reason for a missing window.
inline std::unique_ptr<Window> dummyWindow(std::string* error = nullptr) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string reason;
  auto window = Window::open(reason);
  ::unsetenv("SDL_VIDEODRIVER");
  if (error) *error = reason;
  return window;
}

}  // namespace zt::test
