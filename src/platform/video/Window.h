#pragma once
// The game window: SDL video, keyboard, mouse, touch and gamepads turned into the frame's Input.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/core/Display.h"
#include "platform/core/Math.h"
#include "platform/video/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;
typedef struct _SDL_GameController SDL_GameController;

namespace zt {

class WindowFeedback;

class Engine;
class Input;
struct SpriteFrame;

/// A resizable window titled "Zantor" that shows the 448 × 704 reference screen letterboxed, by
/// default at the largest whole-number scale that fits (ScaleMode), with crisp (nearest) scaling.
/// It opens at the largest whole multiple of the reference size that fits in 85% of the display's
/// usable area. F11 toggles full screen.
///
/// Input conventions: the pointer (mouse, or the first finger of a touch) is given in reference
/// pixels with y DOWN (0,0 at the top-left of the game area; values outside 0..448 × 0..704 lie
/// over the letterbox bars). Every finger, the first included, is also listed in the input's
/// touches under its SDL finger id, in the same pixels. Axes "Horizontal" and "Vertical" are -1,
/// 0 or 1 from the arrows and WASD held (up is +1), else from the gamepad's d-pad, else its left
/// stick (dead zone 0.2); a key pressed and let go between two frames holds its axis for the frame
/// it went down in. The input's key bindings choose the keys (KeyBindings: arrows and WASD move, Z
/// dashes by default) and turn them into the game's key names. Key downs use SDL key names
/// ("Escape", "Z", "Return", "Up"; letters are capitals); repeats are not key downs. Gamepad
/// buttons go down as keys: A is "Return", B is "back" (kPadBackKey), Start is "Escape", X is "Z"
/// (the dash), and the d-pad also gives "Up", "Down", "Left" and "Right"; so does the left stick
/// pushed well over (one key each time it is pushed out from the middle), which moves through menus.
///
/// Play is interrupted (Input::interrupt) when the window loses focus or is minimised, and when
/// the pad that was played last (a button, or its left stick moved) is unplugged. While minimised
/// nothing is drawn and each frame waits up to a tenth of a second for an event, so the game does
/// not run at full speed unseen.
class Window : public Display {
 public:
  /// Opens the window (starting SDL video and game controllers); nullptr with `error` on failure,
  /// also when there is no font for text (TextFont).
  static std::unique_ptr<Window> open(std::string& error);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Reads every pending event into `input` (call after Input::beginFrame). Returns false once
  /// the window has been asked to close.
  bool pollEvents(Input& input);
  /// Draws the engine's frame and presents it (paced by vsync where available); a picture drawn
  /// between two game frames is interpolated `aheadSeconds` of real time on.
  void present(Engine& engine, double aheadSeconds = 0);
  /// The display's refresh rate in Hz, 0 when it is not known.
  int refreshRate() const;
  /// Whether presenting waits for the display's refresh (on from the start where the renderer can).
  /// Off, the runner alone paces the frames.
  void setVsync(bool on);
  /// Switches between a window and full screen.
  void toggleFullscreen();

  /// Where the window is and how big it is, in desktop coordinates, as a window (not full screen).
  struct Placement {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
  };
  /// Full screen at the desktop's resolution (true) or back to the window it was (false).
  void setFullscreen(bool on) override;
  bool fullscreen() const override;
  /// Sizes the window to `scale` times the 448 × 704 reference size, centred on its display; 0, or
  /// a scale the display cannot hold, gives the size a new window opens at (the largest whole
  /// multiple within 85% of the usable area).
  /// While full screen, the window it comes back to takes the size.
  void setScale(int scale);
  /// The window's place and size (the window's, also while full screen).
  Placement placement() const;
  /// Puts the window back where a placement says, when that lies on a display there is now;
  /// otherwise leaves it where it is.
  void restore(const Placement& placement);
  int setWindowScale(int multiple) override;
  int largestWindowScale() const override;
  void setScaleMode(ScaleMode mode) override { scaleMode_ = mode; }
  ScaleMode scaleMode() const override { return scaleMode_; }
  void setInterpolation(bool on) override;
  bool interpolating() const override;
  bool touchScreen() const override { return touchScreen_; }
  bool sizesItsWindow() const override;
  bool offersFullscreen() const override;
  /// The window's icon, from a pixel-art frame.
  void setIcon(const SpriteFrame& frame);
  /// The largest whole multiple of the reference size within `percent` % of `usable`; below 1x,
  /// the largest size of the reference's shape that fits (never under 112 x 176).
  static Vec2i multipleThatFits(const SDL_Rect& usable, int percent);
  /// Whether the window is minimised (or hidden).
  bool minimised() const { return minimised_; }
  /// The window's size in window coordinates (what mouse events are measured in).
  Vec2i size() const;
  /// A point in window coordinates as reference pixels (y down).
  Vec2 toReference(float windowX, float windowY) const;

 private:
  Window(SDL_Window* window, SDL_Renderer* renderer, const std::filesystem::path& fontFile);
  // Where the window is and how big differ between the desktop's own window (WindowPlacement.cpp)
  // and the browser's canvas, which the page sizes (WindowPlacement.web.cpp).
  /// The size a new window opens at, from the first display's usable area.
  static Vec2i defaultWindowSize();
  /// How a new window scales the picture: whole multiples on the desktop; in the browser, whose
  /// page gives the canvas the shape of the picture, the largest fit.
  static ScaleMode startingScaleMode();
  /// While minimised, waits a little for an event instead of running frames unseen.
  void waitWhileMinimised();
  void updateAxes(Input& input) const;
  /// Waits (briefly) until the window manager's frame around the window is known.
  void waitForFrame();
  /// Turns a push of pad `padId`'s left stick into a menu step key.
  void stickStep(int padId, Input& input);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<Renderer> drawer_;
  std::set<int> heldKeys_;
  // Keys that went down since the last frame, released or not.
  std::set<int> tappedKeys_;
  std::map<int, SDL_GameController*> pads_;
  // Buzzes and the screen's wake for game code, through the pads and the desktop.
  std::unique_ptr<WindowFeedback> feedback_;
  // Per pad: the step key its left stick is pushed out to, until it comes back.
  std::map<int, const char*> steps_;
  std::optional<int> playingPad_;
  bool minimised_ = false;
  ScaleMode scaleMode_;
  std::optional<int64_t> finger_;
  Placement windowed_;
  bool dropPointer_ = false;
  bool open_ = true;
  // Asked once, when the window opens (TouchScreen).
  bool touchScreen_ = false;
};

}  // namespace zt
