#pragma once
// The frame's input, whether it comes from devices or from an input script. Game code reads it;
// the runner (devices or script) and the UI system fill it in frame step 1.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace zt {

/// The state of one frame's input.
class Input {
 public:
  /// A finger on a touch screen. Every finger is listed; the first one down is also the pointer.
  struct Touch {
    /// The device's finger id, the same for as long as the finger stays down.
    int64_t id = 0;
    /// Where it is, in reference-resolution UI pixels (y down), like the pointer.
    Vec2 position;
    /// It came down in this frame.
    bool pressed = false;
    /// It was lifted in this frame (it stays listed, at its last place, until the next frame).
    bool released = false;
  };

  /// The value of an axis ("Horizontal", "Vertical"), -1 to 1; 0 when never set.
  float axis(std::string_view name) const;
  /// Whether the key (by SDL key name: "Escape", "Z", "Return", "Up", ...) went down in this frame.
  bool keyDown(std::string_view keyName) const;
  /// Every key that went down in this frame, in order.
  const std::vector<std::string>& keysDown() const { return keysDown_; }
  /// Text typed in this frame (for the focused text-entry field).
  const std::string& typedText() const { return typed_; }
  /// Values set for an on-screen joystick by name (script or pointer), if any were set.
  std::optional<Vec2> stick(std::string_view objectName) const;
  /// Object paths of buttons pressed by pointer or script in this frame.
  const std::vector<std::string>& clicks() const { return clicks_; }

  /// The pointer in reference-resolution UI pixels (y down), when it is over the window.
  std::optional<Vec2> pointer() const { return pointer_; }
  /// Whether the primary pointer button (or a touch) is held, went down, or went up in this frame.
  bool pointerHeld() const { return pointerHeld_; }
  bool pointerPressed() const { return pointerPressed_; }
  bool pointerReleased() const { return pointerReleased_; }
  /// The fingers down in this frame, or lifted in it, in the order they came down.
  const std::vector<Touch>& touches() const { return touches_; }

  // Filling, by the runner and the UI system.
  /// Clears the frame's events (keys, text, clicks, pointer and touch edges, lifted fingers); held
  /// values stay.
  void beginFrame();
  void setAxis(std::string_view name, float value);
  void pressKey(std::string_view keyName);
  void typeText(std::string_view text);
  void setStick(std::string_view objectName, Vec2 value);
  void click(std::string_view objectPath);
  void setPointer(std::optional<Vec2> position);
  void setPointerButton(bool held);
  /// A finger came down, moved or was lifted (a move or lift of an unknown finger adds it).
  void touchDown(int64_t id, Vec2 position);
  void touchMove(int64_t id, Vec2 position);
  void touchUp(int64_t id, Vec2 position);

  /// All axis values currently held.
  const std::map<std::string, float, std::less<>>& axes() const { return axes_; }
  /// All joystick values currently held.
  const std::map<std::string, Vec2, std::less<>>& sticks() const { return sticks_; }

 private:
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, Vec2, std::less<>> sticks_;
  std::vector<std::string> keysDown_;
  std::string typed_;
  std::vector<std::string> clicks_;
  std::optional<Vec2> pointer_;
  bool pointerHeld_ = false;
  bool pointerPressed_ = false;
  bool pointerReleased_ = false;
  std::vector<Touch> touches_;
  Touch& touch(int64_t id, Vec2 position);
};

}  // namespace zt
