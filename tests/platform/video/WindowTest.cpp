// Device events into Input, on SDL's dummy video driver (no display needed).
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/Input.h"
#include "platform/video/Window.h"
#include "support/DummyWindow.h"

namespace zt {
namespace {

using test::dummyWindow;

// Builds a key event by hand and puts it on SDL's queue, where it waits until a test calls
// pollEvents. The pressed state is worked out from the type, so the two fields always agree. SDL
// copies the event as it is pushed, so the local variable may go out of scope.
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
  // SDL reports typed characters apart from key presses, so text needs an event of its own. The
  // two bytes are one character in UTF-8, which shows that a multi-byte character arrives whole.
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "\xC3\xAB", sizeof text.text.text);
  SDL_PushEvent(&text);
  // One frame is beginFrame and then pollEvents. The events pushed above are still in SDL's queue
  // at this point, so starting the frame does not lose them.
  in.beginFrame();
  EXPECT_TRUE(window->pollEvents(in));
  EXPECT_EQ(in.keysDown(), (std::vector<std::string>{"Left", "W", "Escape"}));
  EXPECT_EQ(in.typedText(), "\xC3\xAB");
  // Left alone pulls the horizontal axis to -1, and W alone pushes the vertical one to 1, so up is
  // positive here, unlike pointer positions.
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
  // A quit request is reported through the return value: false tells the caller to stop, where the
  // earlier polls returned true.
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
  // Half the width and a quarter of the height, so in the 448 by 704 reference the press belongs
  // at 448 / 2 = 224 and 704 / 4 = 176.
  down.button.x = w / 2;
  down.button.y = h / 4;
  SDL_PushEvent(&down);
  in.beginFrame();
  window->pollEvents(in);
  // An assertion that ends the test, because the lines below dereference the optional.
  ASSERT_TRUE(in.pointer().has_value());
  EXPECT_NEAR(in.pointer()->x, 224, 2);
  EXPECT_NEAR(in.pointer()->y, 176, 2);  // y down: a quarter of the way from the top
  EXPECT_TRUE(in.pointerPressed());
  EXPECT_TRUE(in.pointerHeld());
}

TEST(WindowInput, TheZKeyAndGamepadButtonsGoDownAsKeys) {
  auto window = dummyWindow();
  if (!window) GTEST_SKIP() << "SDL has no dummy video driver here";
  Input in;
  struct Case {
    const char* what;
    Uint8 button;  // SDL_CONTROLLER_BUTTON_INVALID: the keyboard's Z instead
    const char* key;
  } cases[] = {
      {"keyboard Z", static_cast<Uint8>(SDL_CONTROLLER_BUTTON_INVALID), "Z"},
      {"gamepad X, the dash", SDL_CONTROLLER_BUTTON_X, "Z"},
      {"gamepad A", SDL_CONTROLLER_BUTTON_A, "Return"},
      {"gamepad Start", SDL_CONTROLLER_BUTTON_START, "Escape"},
  };
  // The cases share one Input and nothing is released between them. The keyboard's Z is therefore
  // still held when gamepad X sends its own Z, and that press must count as a new key down all the
  // same.
  for (auto& c : cases) {
    // The invalid button is -1 in SDL and becomes 255 in the table's Uint8. Without the same cast
    // here, 255 would be compared with -1 and the keyboard case would never be chosen.
    if (c.button == static_cast<Uint8>(SDL_CONTROLLER_BUTTON_INVALID)) {
      pushKey(SDL_KEYDOWN, SDLK_z, SDL_SCANCODE_Z);
    } else {
      SDL_Event e{};
      e.type = SDL_CONTROLLERBUTTONDOWN;
      e.cbutton.button = c.button;
      e.cbutton.state = SDL_PRESSED;
      SDL_PushEvent(&e);
    }
    in.beginFrame();
    window->pollEvents(in);
    EXPECT_EQ(in.keysDown(), std::vector<std::string>{c.key}) << c.what;
  }
  pushKey(SDL_KEYUP, SDLK_z, SDL_SCANCODE_Z);
  in.beginFrame();
  window->pollEvents(in);
  EXPECT_TRUE(in.keysDown().empty());
}

TEST(WindowInput, EveryFingerIsATouchAndTheFirstIsThePointer) {
  auto window = dummyWindow();
  if (!window) GTEST_SKIP() << "SDL has no dummy video driver here";
  Input in;
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // fractions of the window
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  };
  // The ids are neither 0 nor consecutive, so a touch has to be matched by its id and not by using
  // the id as an index.
  finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
  finger(SDL_FINGERDOWN, 9, 0.75f, 0.25f);
  in.beginFrame();
  window->pollEvents(in);
  ASSERT_EQ(in.touches().size(), 2u);
  EXPECT_EQ(in.touches()[0].id, 7);
  EXPECT_TRUE(in.touches()[0].pressed);
  // 0.75 of 448 is 336, and 0.25 of 704 is 176.
  EXPECT_NEAR(in.touches()[1].position.x, 336, 2);
  EXPECT_NEAR(in.touches()[1].position.y, 176, 2);
  ASSERT_TRUE(in.pointer().has_value());
  EXPECT_NEAR(in.pointer()->x, 112, 2);  // the first finger
  EXPECT_TRUE(in.pointerHeld());

  // The second finger moves and the first lifts in the same frame, so both changes must reach the
  // right touch.
  finger(SDL_FINGERMOTION, 9, 0.5f, 0.25f);
  finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
  in.beginFrame();
  window->pollEvents(in);
  // The lifted finger stays listed for this one frame, in its old place, so that game code can see
  // its released flag.
  ASSERT_EQ(in.touches().size(), 2u);
  EXPECT_FALSE(in.touches()[1].pressed);
  EXPECT_NEAR(in.touches()[1].position.x, 224, 2);
  EXPECT_TRUE(in.touches()[0].released);
  // The second finger is still down, but it does not take over as the pointer when the first one
  // lifts.
  EXPECT_FALSE(in.pointerHeld());
  in.beginFrame();
  window->pollEvents(in);
  ASSERT_EQ(in.touches().size(), 1u);  // a lifted finger is gone the frame after
  EXPECT_EQ(in.touches()[0].id, 9);
}

// A tap shorter than a frame: down and up before the frame reads them. The key goes down, by
// its own name too, and its axis holds for that one frame.
TEST(WindowInput, ATapBetweenTwoFramesMovesForOneFrame) {
  auto window = dummyWindow();
  if (!window) GTEST_SKIP() << "SDL has no dummy video driver here";
  Input in;
  pushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  pushKey(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  in.beginFrame();
  window->pollEvents(in);
  EXPECT_EQ(in.keysDown(), std::vector<std::string>{"Right"});
  EXPECT_EQ(in.deviceKeysDown(), std::vector<std::string>{"Right"});
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1);
  // No event arrives in this frame. The axis falls back because the key was already released, not
  // because of a new key up.
  in.beginFrame();
  window->pollEvents(in);
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0);
}

}  // namespace
}  // namespace zt
