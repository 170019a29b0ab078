#pragma once
// The game window: SDL video, keyboard, mouse, touch and gamepads turned into the frame's Input.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;
typedef struct _SDL_GameController SDL_GameController;

namespace zt {

class Engine;
class Input;
class Renderer;

/// A resizable window titled "Zantor" that shows the 448 × 704 reference screen letterboxed at
/// the largest size that fits, with crisp (nearest) scaling. F11 toggles full screen.
///
/// Input conventions: the pointer (mouse, or the first finger of a touch) is given in reference
/// pixels with y DOWN (0,0 at the top-left of the game area; values outside 0..448 × 0..704 lie
/// over the letterbox bars). Every finger, the first included, is also listed in the input's
/// touches under its SDL finger id, in the same pixels. Axes "Horizontal" and "Vertical" are -1,
/// 0 or 1 from the arrows and WASD held (up is +1), else from the gamepad's d-pad, else its left
/// stick (dead zone 0.2). Key downs use SDL key names ("Escape", "Z", "Return", "Up"; letters are
/// capitals); repeats are not key downs. Gamepad buttons go down as keys: A is "Return", Start is
/// "Escape", X is "Z" (the dash), and the d-pad also gives "Up", "Down", "Left" and "Right".
class Window {
 public:
  /// Opens the window (starting SDL video and game controllers); nullptr with `error` on failure,
  /// also when there is no font for text (TextFont).
  static std::unique_ptr<Window> open(std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Reads every pending event into `input` (call after Input::beginFrame). Returns false once
  /// the window has been asked to close.
  bool pollEvents(Input& input);
  /// Draws the engine's frame and presents it (paced by vsync where available).
  void present(Engine& engine);
  /// Switches between a window and full screen.
  void toggleFullscreen();
  /// The window's size in window coordinates (what mouse events are measured in).
  Vec2i size() const;
  /// A point in window coordinates as reference pixels (y down).
  Vec2 toReference(float windowX, float windowY) const;

 private:
  Window(SDL_Window* window, SDL_Renderer* renderer, const std::filesystem::path& fontFile);
  void updateAxes(Input& input) const;

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<Renderer> drawer_;
  std::set<int> heldKeys_;
  std::map<int, SDL_GameController*> pads_;
  std::optional<int64_t> finger_;
  bool dropPointer_ = false;
  bool open_ = true;
};

}  // namespace zt
