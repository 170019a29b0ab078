#include "platform/video/Window.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/render/SpriteSheet.h"
#include "platform/video/Renderer.h"
#include "platform/video/TextFont.h"
#include "platform/video/TouchScreen.h"
#include "platform/video/WindowFeedback.h"

namespace zt {

namespace {

constexpr float kDeadZone = 0.2f;
// A left stick pushed past this far is a step in a menu; it must come back inside the second
// before the next push counts, so a stick resting near the line does not step twice.
constexpr float kStepPush = 0.6f;
constexpr float kStepRelease = 0.3f;
float stickAxis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
  return std::fabs(v) < kDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

const char* padKey(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "Return";
    case SDL_CONTROLLER_BUTTON_B: return kPadBackKey.data();
    case SDL_CONTROLLER_BUTTON_X: return "Z";
    case SDL_CONTROLLER_BUTTON_START: return "Escape";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Right";
    default: return nullptr;
  }
}

}  // namespace

Vec2i Window::multipleThatFits(const SDL_Rect& usable, int percent) {
  int roomW = usable.w * percent / 100, roomH = usable.h * percent / 100;
  int whole = std::min(roomW / 448, roomH / 704);
  if (whole >= 1) return {448 * whole, 704 * whole};
  // A screen smaller than the reference: as large as fits, in the reference's shape.
  int height = std::max(176, std::min(roomH, roomW * 704 / 448));
  return {height * 448 / 704, height};
}

std::unique_ptr<Window> Window::open(std::string& error) {
  // Checked before anything opens: a game without text cannot be played.
  auto font = TextFont::find(error);
  if (!font) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("The window cannot be opened: ") + SDL_GetError();
    return nullptr;
  }
  // Gamepads are optional: without the subsystem the keyboard and pointer still work.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  Vec2i size = defaultWindowSize();
  SDL_Window* window = SDL_CreateWindow("Zantor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    error = std::string("The window cannot be opened: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    error = std::string("The window has no renderer: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 112, 176);
  SDL_StartTextInput();
  return std::unique_ptr<Window>(new Window(window, renderer, font->file));
}

Window::Window(SDL_Window* window, SDL_Renderer* renderer, const std::filesystem::path& fontFile)
    : window_(window),
      renderer_(renderer),
      drawer_(std::make_unique<Renderer>(renderer, fontFile)),
      feedback_(std::make_unique<WindowFeedback>(pads_)),
      scaleMode_(startingScaleMode()),
      touchScreen_(hasTouchScreen()) {
  drawer_->setInterpolation(true);
  setDeviceFeedback(feedback_.get());
}

Window::~Window() {
  setDeviceFeedback(nullptr);
  drawer_.reset();
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  SDL_StopTextInput();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO);
}

Vec2i Window::size() const {
  Vec2i s;
  SDL_GetWindowSize(window_, &s.x, &s.y);
  return s;
}

Vec2 Window::toReference(float windowX, float windowY) const {
  int winW = 1, winH = 1, outW = 1, outH = 1;
  SDL_GetWindowSize(window_, &winW, &winH);
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) {
    outW = winW;
    outH = winH;
  }
  // Window coordinates and output pixels differ on high-density displays.
  float px = windowX * static_cast<float>(outW) / static_cast<float>(std::max(1, winW));
  float py = windowY * static_cast<float>(outH) / static_cast<float>(std::max(1, winH));
  Viewport v = fitViewport(outW, outH, scaleMode_);
  return {(px - static_cast<float>(v.x)) / v.scale(), (py - static_cast<float>(v.y)) / v.scale()};
}

void Window::toggleFullscreen() { setFullscreen(!fullscreen()); }

void Window::setInterpolation(bool on) { drawer_->setInterpolation(on); }

bool Window::interpolating() const { return drawer_->interpolating(); }

void Window::setIcon(const SpriteFrame& frame) {
  // 0xRRGGBBAA words are exactly SDL's RGBA8888 packed format.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.rgba.data()), frame.width,
                                                         frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_RGBA8888);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool Window::pollEvents(Input& input) {
  if (minimised_) waitWhileMinimised();
  tappedKeys_.clear();
  if (dropPointer_) {
    // A lifted finger leaves the screen one frame after its release was seen at its place.
    input.setPointer(std::nullopt);
    dropPointer_ = false;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open_ = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open_ = false;
        if (e.window.event == SDL_WINDOWEVENT_LEAVE && !finger_) input.setPointer(std::nullopt);
        // Keys released while another window had focus never report; forget them.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) heldKeys_.clear();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          input.interrupt();
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) minimised_ = true;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_EXPOSED)
          minimised_ = false;
        break;
      case SDL_KEYDOWN:
        heldKeys_.insert(e.key.keysym.scancode);
        tappedKeys_.insert(e.key.keysym.scancode);
        if (e.key.repeat) break;
        input.deviceUsed(InputDevice::Keyboard);
        if (e.key.keysym.sym == SDLK_F11) {
          toggleFullscreen();
          break;
        }
        {
          const char* scancode = SDL_GetScancodeName(e.key.keysym.scancode);
          input.pressDeviceKey(scancode);
          if (auto key = input.bindings().gameKey(scancode, SDL_GetKeyName(e.key.keysym.sym))) input.pressKey(*key);
        }
        break;
      case SDL_KEYUP: heldKeys_.erase(e.key.keysym.scancode); break;
      case SDL_TEXTINPUT: input.typeText(e.text.text); break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          input.setPointer(toReference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        input.setPointer(toReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        input.setPointerButton(e.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int winW = 1, winH = 1;
        SDL_GetWindowSize(window_, &winW, &winH);
        Vec2 at = toReference(e.tfinger.x * static_cast<float>(winW), e.tfinger.y * static_cast<float>(winH));
        // Every finger is a touch of its own (two sticks held at once); the first is also the pointer.
        if (e.type == SDL_FINGERDOWN) input.touchDown(e.tfinger.fingerId, at);
        if (e.type == SDL_FINGERMOTION) input.touchMove(e.tfinger.fingerId, at);
        if (e.type == SDL_FINGERUP) input.touchUp(e.tfinger.fingerId, at);
        if (e.type == SDL_FINGERDOWN && !finger_) finger_ = e.tfinger.fingerId;
        if (!finger_ || *finger_ != e.tfinger.fingerId) break;
        input.setPointer(at);
        if (e.type == SDL_FINGERDOWN) input.setPointerButton(true);
        if (e.type == SDL_FINGERUP) {
          input.setPointerButton(false);
          finger_.reset();
          dropPointer_ = true;
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
          pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
          SDL_GameControllerClose(it->second);
          pads_.erase(it);
          steps_.erase(e.cdevice.which);
        }
        // The player's pad went away in the middle of things; another pad lying about does not count.
        if (playingPad_ && *playingPad_ == e.cdevice.which) {
          input.interrupt();
          playingPad_.reset();
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        playingPad_ = e.cbutton.which;
        input.deviceUsed(InputDevice::Gamepad);
        if (const char* key = padKey(e.cbutton.button)) input.pressKey(key);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
          stickStep(e.caxis.which, input);
        break;
      default: break;
    }
  }
  updateAxes(input);
  return open_;
}

void Window::stickStep(int padId, Input& input) {
  auto pad = pads_.find(padId);
  if (pad == pads_.end()) return;
  float x = stickAxis(pad->second, SDL_CONTROLLER_AXIS_LEFTX);
  float y = stickAxis(pad->second, SDL_CONTROLLER_AXIS_LEFTY);
  if (x != 0 || y != 0) {
    playingPad_ = padId;
    input.deviceUsed(InputDevice::Gamepad);
  }
  const char*& pushed = steps_[padId];
  float reach = std::max(std::fabs(x), std::fabs(y));
  if (pushed && reach < kStepRelease) pushed = nullptr;
  if (reach < kStepPush) return;
  // The stronger of the two directions; the stick's y grows downwards.
  const char* key = std::fabs(x) > std::fabs(y) ? (x > 0 ? "Right" : "Left") : (y > 0 ? "Down" : "Up");
  // Held out in the same direction it is the same push; swung over to another, a new one.
  if (pushed == key) return;
  pushed = key;
  input.pressKey(key);
}

void Window::updateAxes(Input& input) const {
  // A key that went down since the last frame counts as held in this one even when it is already
  // up again: a tap shorter than a frame still moves.
  std::set<std::string, std::less<>> held;
  for (int scancode : heldKeys_) held.insert(SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)));
  for (int scancode : tappedKeys_) held.insert(SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)));
  Vec2 keys = input.bindings().axes(held);
  float h = keys.x;
  float v = keys.y;
  for (auto& entry : pads_) {
    // A plain variable, not a structured binding: clang 14 cannot capture those in a lambda.
    SDL_GameController* pad = entry.second;
    auto button = [&](SDL_GameControllerButton b) { return static_cast<float>(SDL_GameControllerGetButton(pad, b)); };
    float padH = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    float padV = button(SDL_CONTROLLER_BUTTON_DPAD_UP) - button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    if (padH == 0) padH = stickAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    // The stick's y grows downwards; the game's grows upwards.
    if (padV == 0) padV = -stickAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    if (h == 0) h = padH;
    if (v == 0) v = padV;
  }
  input.setAxis("Horizontal", h);
  input.setAxis("Vertical", v);
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
  return std::max(0, mode.refresh_rate);
}

void Window::setVsync(bool on) { SDL_RenderSetVSync(renderer_, on ? 1 : 0); }

void Window::present(Engine& engine, double aheadSeconds) {
  if (minimised_) return;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
  drawer_->drawFrame(engine, fitViewport(w, h, scaleMode_), aheadSeconds);
  SDL_RenderPresent(renderer_);
}

}  // namespace zt
