// A gamepad as the player holds it: SDL's virtual joystick, read by the real window (on SDL's
// dummy video driver, so no display is needed), through the menus, a game and the pause screen,
// and plugged out in the middle of play.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "GameComponents.h"
#include "maze/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/video/Window.h"
#include "story/SignText.h"
#include "support/DummyWindow.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

/// A window on the dummy driver and virtual pads plugged into it.
class Pads : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy window never has the focus, and SDL drops a pad's input while the game has none.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    window = test::dummyWindow(&error);
    if (!window) GTEST_SKIP() << "no dummy video driver: " << error;
  }
  void TearDown() override {
    for (SDL_Joystick* pad : pads)
      if (pad) SDL_JoystickClose(pad);
    window.reset();
  }

  /// Plugs in a new pad with a gamepad's buttons and axes; returns its number here.
  int plug() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    pads.push_back(SDL_JoystickOpen(index));
    EXPECT_NE(pads.back(), nullptr) << SDL_GetError();
    return static_cast<int>(pads.size()) - 1;
  }
  void unplug(int pad) {
    SDL_JoystickID id = SDL_JoystickInstanceID(pads[static_cast<size_t>(pad)]);
    SDL_JoystickClose(pads[static_cast<size_t>(pad)]);
    pads[static_cast<size_t>(pad)] = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  void button(int pad, SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(pads[static_cast<size_t>(pad)], b, down ? SDL_PRESSED : SDL_RELEASED);
  }
  void stick(int pad, float x, float y) {
    SDL_JoystickSetVirtualAxis(pads[static_cast<size_t>(pad)], SDL_CONTROLLER_AXIS_LEFTX,
                               static_cast<Sint16>(x * 32767));
    SDL_JoystickSetVirtualAxis(pads[static_cast<size_t>(pad)], SDL_CONTROLLER_AXIS_LEFTY,
                               static_cast<Sint16>(y * 32767));
  }
  /// A button pressed and let go, each read in a frame of its own.
  void tap(Input& in, int pad, SDL_GameControllerButton b) {
    button(pad, b, true);
    poll(in);
    button(pad, b, false);
  }
  void poll(Input& in) {
    in.beginFrame();
    window->pollEvents(in);
  }

  std::unique_ptr<Window> window;
  std::vector<SDL_Joystick*> pads;
};

TEST_F(Pads, ButtonsAreKeysAndTheLeftStickStepsOncePerPush) {
  Input in;
  int pad = plug();
  poll(in);  // the pad is seen
  struct Case {
    SDL_GameControllerButton button;
    std::string key;
  };
  for (const Case& c :
       {Case{SDL_CONTROLLER_BUTTON_A, "Return"}, Case{SDL_CONTROLLER_BUTTON_B, std::string(kPadBackKey)},
        Case{SDL_CONTROLLER_BUTTON_START, "Escape"}, Case{SDL_CONTROLLER_BUTTON_X, "Z"},
        Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"}}) {
    tap(in, pad, c.button);
    EXPECT_EQ(in.keysDown(), std::vector<std::string>{c.key});
    poll(in);
  }
  stick(pad, 0, 1);
  poll(in);
  EXPECT_EQ(in.keysDown(), std::vector<std::string>{"Down"});
  EXPECT_FLOAT_EQ(in.axis("Vertical"), -1);
  // Held out, or eased back only a little, it is still the same push.
  stick(pad, 0, 0.45f);
  poll(in);
  EXPECT_TRUE(in.keysDown().empty());
  stick(pad, 0, 0);
  poll(in);
  stick(pad, -0.9f, 0.2f);
  poll(in);
  EXPECT_EQ(in.keysDown(), std::vector<std::string>{"Left"});
  EXPECT_NEAR(in.axis("Horizontal"), -0.9f, 1e-3);
}

TEST_F(Pads, UnpluggingThePadInPlayInterruptsAndAnIdleOneDoesNot) {
  Input in;
  int idle = plug();
  int playing = plug();
  poll(in);
  tap(in, playing, SDL_CONTROLLER_BUTTON_A);
  poll(in);
  unplug(idle);
  poll(in);
  EXPECT_FALSE(in.interrupted());
  unplug(playing);
  poll(in);
  EXPECT_TRUE(in.interrupted());
}

// The device played last is the pad from its first button or push of its stick, and the keyboard
// again from the next key (one the game knows or not); a story sign names the pad's controls
// meanwhile.
TEST_F(Pads, ThePadIsTheDevicePlayedLastUntilAKeyGoesDown) {
  test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  t.start("level1");
  Input& in = t.engine->input();
  auto frame = [&] {
    window->pollEvents(in);
    t.frames(1);
  };
  auto key = [](SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
  };
  auto dashSign = [] { return find("Sign Dash")->get<SignText>()->shown(); };
  int pad = plug();
  frame();
  EXPECT_EQ(in.lastDevice(), InputDevice::Keyboard) << "a pad plugged in is not yet played";
  EXPECT_EQ(dashSign(), "Z: DASH");
  button(pad, SDL_CONTROLLER_BUTTON_X, true);
  frame();
  button(pad, SDL_CONTROLLER_BUTTON_X, false);
  EXPECT_EQ(in.lastDevice(), InputDevice::Gamepad);
  EXPECT_EQ(dashSign(), "PAD X: DASH");
  frame();
  key(SDL_SCANCODE_Z);
  frame();
  EXPECT_EQ(in.lastDevice(), InputDevice::Keyboard);
  EXPECT_EQ(dashSign(), "Z: DASH");
  stick(pad, 0.9f, 0);
  frame();
  EXPECT_EQ(in.lastDevice(), InputDevice::Gamepad) << "the stick is the pad too";
  stick(pad, 0, 0);
  frame();
  key(SDL_SCANCODE_F1);
  frame();
  EXPECT_EQ(in.lastDevice(), InputDevice::Keyboard) << "a key no game key is bound to";
}

TEST_F(Pads, FocusLostAndMinimisedInterrupt) {
  Input in;
  for (SDL_WindowEventID event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(event);
    SDL_PushEvent(&e);
    poll(in);
    EXPECT_TRUE(in.interrupted()) << int(event);
    poll(in);
    EXPECT_FALSE(in.interrupted()) << "only in the frame it happened";
  }
  EXPECT_TRUE(window->minimised());
  SDL_Event restored{};
  restored.type = SDL_WINDOWEVENT;
  restored.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&restored);
  poll(in);
  EXPECT_FALSE(window->minimised());
}

// The whole way with nothing but the pad: the menu's first button starts the game, the stick
// steers, Start pauses, the stick and A go through the pause screen, B steps back from "Leave
// game?", and pulling the pad out mid-game pauses it.
TEST_F(Pads, ThroughTheMenuAGameAndThePauseScreen) {
  test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  t.start("menu");
  Input& in = t.engine->input();
  auto frame = [&](int n = 1) {
    for (int i = 0; i < n; ++i) {
      window->pollEvents(in);
      t.frames(1);
    }
  };
  auto selected = [] {
    Button* b = Engine::current().system<UiSystem>()->selected();
    return b ? b->gameObject().name() : std::string();
  };
  auto up = [](const char* canvas) { return find(std::string("UI Manager/") + canvas)->get<Canvas>()->enabled(); };
  int pad = plug();
  // Pressed in one frame and let go in the next: the pad reports only what it holds at each.
  auto press = [&](SDL_GameControllerButton b) {
    button(pad, b, true);
    frame();
    button(pad, b, false);
    frame();
  };
  frame(2);
  ASSERT_EQ(selected(), "Play");
  stick(pad, 0, 1);
  frame();
  EXPECT_EQ(selected(), "Story");
  stick(pad, 0, -1);  // swung straight over to the other side: a step of its own
  frame();
  stick(pad, 0, 0);
  frame();
  EXPECT_EQ(selected(), "Play");
  press(SDL_CONTROLLER_BUTTON_A);
  frame();
  ASSERT_EQ(t.engine->activeSceneName(), "game");
  ASSERT_GT(t.framesUntil([] { return GameManager::gameState == GameManager::GameState::Game; }), 0);

  float startX = find("chomper")->position().x;
  stick(pad, 1, 0);
  frame(30);
  EXPECT_GT(find("chomper")->position().x, startX + 1) << "the stick steers";
  stick(pad, 0, 0);

  press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(up("PauseCanvas"));
  // Resume, then down past Options to Quit, A: "Leave game?" on No; B steps back to the pause screen.
  for (int step = 0; step < 2; ++step) {
    stick(pad, 0, 1);
    frame();
    stick(pad, 0, 0);
    frame();
  }
  EXPECT_EQ(selected(), "Quit");
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(up("QuitCanvas"));
  EXPECT_EQ(selected(), "No");
  press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_TRUE(up("PauseCanvas"));
  EXPECT_FALSE(up("QuitCanvas"));
  // B on the pause screen resumes.
  press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(up("PauseCanvas"));
  EXPECT_EQ(timeScale(), 1.0f);

  stick(pad, -1, 0);
  frame(5);
  unplug(pad);
  frame();
  EXPECT_TRUE(up("PauseCanvas")) << "the game pauses when its pad goes away";
  EXPECT_EQ(timeScale(), 0.0f);
  frame(30);
  EXPECT_TRUE(up("PauseCanvas"));
}

}  // namespace
}  // namespace zt
