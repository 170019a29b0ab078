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

#include "platform/core/KeyBindings.h"
#include "platform/core/Math.h"

namespace zt {

/// The key name under which the bound dash key reaches the game. The device layer translates the
/// player's bindings into these default names, so game code, input scripts and recordings read
/// the same whatever keys the player chose.
inline constexpr std::string_view kDashKey = "Z";
/// The key name of "back": pause in play, the way back on other screens. The bound pause key also
/// arrives under this name; Escape itself always does.
inline constexpr std::string_view kBackKey = "Escape";
/// The key name of a gamepad's B (and a phone's back button): "back" on every screen with a way
/// back, but it never pauses a running game.
inline constexpr std::string_view kPadBackKey = "AC Back";

/// The kinds of device a player plays with, as far as the names of the controls go.
enum class InputDevice { Keyboard, Gamepad };

/// The state of one frame's input.
///
/// Key edges are kept: a key pressed and released between two frames still goes down in the frame
/// it happened, and an axis tapped that briefly holds its value for that frame. A frame that runs
/// no physics tick (a display faster than 60 Hz) hands its key downs and tapped axes on to the
/// physics ticks of the next frame that runs one, so a physics tick never misses a tap.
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

  /// The value of an axis ("Horizontal", "Vertical"), -1 to 1; 0 when never set. Inside a physics
  /// tick, an axis at 0 gives the value it was tapped to in frames that ran no tick since.
  float axis(std::string_view name) const;
  /// Whether the key (by SDL key name: "Escape", "Z", "Return", "Up", ...) went down in this frame
  /// and was not taken by the UI (`claimKey`). Inside a physics tick, also the keys that went down
  /// in frames that ran no tick since.
  bool keyDown(std::string_view keyName) const;
  /// Whether "back" was asked for: Escape (or the bound pause key) or a gamepad's B.
  bool backDown() const { return keyDown(kBackKey) || keyDown(kPadBackKey); }
  /// Every key that went down in this frame, in order, taken or not (what a recording keeps).
  const std::vector<std::string>& keysDown() const { return keysDown_; }
  /// The keyboard keys that went down in this frame by their own (SDL scancode) names, before the
  /// player's bindings turned them into game keys: what a key-binding screen listens to. They are
  /// device facts, not game input, so recordings do not keep them.
  const std::vector<std::string>& deviceKeysDown() const { return deviceKeys_; }
  /// The kind of device that gave the last key press or stick push: the keyboard until a gamepad
  /// is used, and again from the next keyboard key. An input script's and a bot's key and axis
  /// lines name keyboard keys and axes, so they are the keyboard's. Held across frames and scenes,
  /// since the device stays in the player's hands; never recorded.
  InputDevice lastDevice() const { return lastDevice_; }
  /// Whether play was interrupted in this frame: the window lost focus or was minimised, or the
  /// gamepad in use was unplugged. A running game pauses.
  bool interrupted() const { return interrupted_; }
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
  /// A keyboard key went down, by its scancode name (see `deviceKeysDown`).
  void pressDeviceKey(std::string_view scancodeName);
  /// A device of this kind gave input in this frame (see `lastDevice`).
  void deviceUsed(InputDevice device) { lastDevice_ = device; }
  /// The UI handled this key press: `keyDown` answers false for it for the rest of the frame.
  void claimKey(std::string_view keyName);
  /// Play was interrupted in this frame (see `interrupted`).
  void interrupt() { interrupted_ = true; }
  void typeText(std::string_view text);
  void setStick(std::string_view objectName, Vec2 value);
  void click(std::string_view objectPath);
  void setPointer(std::optional<Vec2> position);
  void setPointerButton(bool held);
  /// A finger came down, moved or was lifted (a move or lift of an unknown finger adds it).
  void touchDown(int64_t id, Vec2 position);
  void touchMove(int64_t id, Vec2 position);
  void touchUp(int64_t id, Vec2 position);

  // Physics ticks, by the engine.
  /// Physics ticks are running (true) or over (false): key downs and axes read in between include
  /// the edges handed on from frames that ran no tick.
  void setInPhysicsTick(bool inTick) { inTick_ = inTick; }
  /// Called at the end of every frame with the number of physics ticks it ran: a frame without
  /// one keeps its key downs and tapped axes for the next tick, a frame with ticks drops those.
  void endFrame(int physicsTicks);

  /// The player's keys, which the device layer turns into game keys and axes. They stay across
  /// frames and are not input of their own: scripts and recordings never hold them.
  const KeyBindings& bindings() const { return bindings_; }
  void setBindings(KeyBindings bindings) { bindings_ = std::move(bindings); }

  /// All axis values currently held.
  const std::map<std::string, float, std::less<>>& axes() const { return axes_; }
  /// All joystick values currently held.
  const std::map<std::string, Vec2, std::less<>>& sticks() const { return sticks_; }

 private:
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, Vec2, std::less<>> sticks_;
  std::vector<std::string> keysDown_;
  std::vector<std::string> claimed_;
  std::vector<std::string> deviceKeys_;
  bool interrupted_ = false;
  InputDevice lastDevice_ = InputDevice::Keyboard;
  // Edges of frames that ran no physics tick, waiting for the next one.
  std::vector<std::string> tickKeys_;
  std::map<std::string, float, std::less<>> tickAxes_;
  bool inTick_ = false;
  std::string typed_;
  std::vector<std::string> clicks_;
  std::optional<Vec2> pointer_;
  bool pointerHeld_ = false;
  bool pointerPressed_ = false;
  bool pointerReleased_ = false;
  std::vector<Touch> touches_;
  KeyBindings bindings_;
  Touch& touch(int64_t id, Vec2 position);
};

}  // namespace zt
