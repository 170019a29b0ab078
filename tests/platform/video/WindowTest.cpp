// Device events into Input, on SDL's dummy video driver (no display needed).
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include "platform/core/Input.h"
#include "platform/video/Window.h"

namespace zt {
namespace {

/// A window on the dummy driver, or a skipped test where SDL was built without it.
std::unique_ptr<Window> dummyWindow() {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto window = Window::open(error);
  ::unsetenv("SDL_VIDEODRIVER");
  return window;
}

void pushKey(Uint32 type, SDL_Keycode key, SDL_Scancode scancode, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = scancode;
  SDL_PushEvent(&e);
}

TEST(WindowInput, KeysTextAxesAndClose) {
  auto window = dummyWindow();
  if (!window) GTEST_SKIP() << "SDL has no dummy video driver here";
  Input in;
  pushKey(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
  pushKey(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, true);  // a repeat is not a key down
  pushKey(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
  pushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "\xC3\xAB", sizeof text.text.text);
  SDL_PushEvent(&text);
  in.beginFrame();
  EXPECT_TRUE(window->pollEvents(in));
  EXPECT_EQ(in.keysDown(), (std::vector<std::string>{"Left", "W", "Escape"}));
  EXPECT_EQ(in.typedText(), "\xC3\xAB");
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), -1);
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 1);

  // Held keys keep their axes without new key downs; releasing them clears the axes.
  in.beginFrame();
  EXPECT_TRUE(window->pollEvents(in));
  EXPECT_TRUE(in.keysDown().empty());
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), -1);
  pushKey(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT);
  pushKey(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W);
  in.beginFrame();
  window->pollEvents(in);
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 0);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  in.beginFrame();
  EXPECT_FALSE(window->pollEvents(in));
}

TEST(WindowInput, MouseIsThePointerInReferencePixels) {
  auto window = dummyWindow();
  if (!window) GTEST_SKIP() << "SDL has no dummy video driver here";
  Input in;
  int w = window->size().x, h = window->size().y;
  // The window keeps the 448:704 aspect, so its corners are the reference corners.
  Vec2 corner = window->toReference(static_cast<float>(w), static_cast<float>(h));
  EXPECT_NEAR(corner.x, 448, 2);
  EXPECT_NEAR(corner.y, 704, 2);

  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = w / 2;
  down.button.y = h / 4;
  SDL_PushEvent(&down);
  in.beginFrame();
  window->pollEvents(in);
  ASSERT_TRUE(in.pointer().has_value());
  EXPECT_NEAR(in.pointer()->x, 224, 2);
  EXPECT_NEAR(in.pointer()->y, 176, 2);  // y down: a quarter of the way from the top
  EXPECT_TRUE(in.pointerPressed());
  EXPECT_TRUE(in.pointerHeld());
}

}  // namespace
}  // namespace zt
