#pragma once
// Turns the frame's input into UI actions: clicks, hover hooks, joystick drags, keyboard
// navigation and text entry. Everything depends only on the input and the scene order, so a
// recorded run replays the same.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace zt {

class Button;
class Canvas;
class InputField;
class Joystick;

/// The UI's frame system (added by addPlatformSystems); it runs right after input is sampled.
///
/// Per frame, in order: canvases that became shown take the selection (their defaultButton, or
/// first selectable button) and focus their first text-entry field; a canvas that went away gives
/// the selection back to the button that was selected when it came (the one that opened it), and
/// a scene entered again selects the button last used in it; clicks listed in the input (object
/// paths from the scene root) are performed; hover hooks follow the pointer; a pointer press and
/// release on the same control clicks it (and is added to the input's clicks so recordings hold
/// it); joysticks follow drags (values written to the input's sticks under the stick's object
/// name: a stick is taken by the pointer or by a finger that comes down on it and follows only
/// that one until it lets go, so two sticks can be held by two fingers); typed text and Backspace
/// go to the focused field; then the keys: Up/Down/Left/Right (and W/S) and Tab move the selection
/// among the buttons of the topmost canvas that has any, Return (and Space, keypad Enter) clicks
/// the focused field's defaultButton or else the selected button, and "back" (Escape, a gamepad's
/// B) clicks the topmost canvas's backButton and takes the key. While a text field has the focus,
/// letters and Space are typing, not navigation.
///
/// The on-screen sticks are drawn only where touch is the way of playing: from the start when the
/// display is a touch screen (Display::touchScreen) or the run plays as on one
/// (EngineOptions::touchScreen), else from the first finger on the screen or the first stick taken
/// (a mouse dragging one); never on a desktop played with keys, the mouse on buttons or a pad.
class UiSystem : public EngineSystem {
 public:
  void afterInput(Engine& engine) override;

  /// The button keyboard navigation is on, or nullptr.
  Button* selected() const { return selected_.get(); }
  /// Puts the selection on a button (nullptr clears it); one that is not selectable loses it again
  /// when the next frame starts.
  void select(Button* button);
  /// The text-entry field that receives typed text, or nullptr.
  InputField* focused() const { return focused_.get(); }
  /// Focuses a field (nullptr clears the focus).
  void focus(InputField* field);
  /// Whether the pointer is over this object or one of its descendants (topmost target only).
  bool hovered(const GameObject& object) const;
  /// Whether on-screen sticks are drawn.
  bool sticksShown() const { return sticksShown_; }
  /// While set, the UI leaves the keyboard alone (no navigation, no Return, no back) and takes
  /// every key press, so no game key acts on it either: a screen listens for a key of its own,
  /// such as one to bind, in `Input::deviceKeysDown`.
  void holdKeys(bool hold) { keysHeld_ = hold; }
  bool keysHeld() const { return keysHeld_; }

  /// The topmost UI target under a point of the reference screen (pixels, y up): an active object
  /// of a shown canvas with a UIRect or a UI element, drawn last among those containing the point.
  static GameObject* uiTargetAt(const World& world, Vec2 screenPoint);
  /// The object at `path` ("A/B/C", names from a scene root), active or not, or nullptr.
  static GameObject* objectAtPath(const World& world, std::string_view path);

 private:
  void refreshCanvases(Engine& engine);
  void returnSelection(Engine& engine, const std::vector<Canvas*>& shown);
  void clickObject(Engine& engine, GameObject& object);
  void clickButton(Engine& engine, Button& button, bool select = true);
  void updateHover(Engine& engine, std::optional<Vec2> pointer);
  void handlePointer(Engine& engine, std::optional<Vec2> pointer, const std::vector<std::string>& scriptClicks);
  void startTouchDrags(Engine& engine);
  void updateJoysticks(Engine& engine, std::optional<Vec2> pointer);
  bool dragged(const Joystick* stick) const;
  void handleTyping(Engine& engine);
  void handleKeys(Engine& engine);
  void revealSticks(Engine& engine);
  void moveSelection(const World& world, Vec2 direction);
  void selectNext(const World& world);
  Button* firstChoice(const World& world) const;

  Ref<Button> selected_;
  Ref<InputField> focused_;
  std::vector<Ref<Canvas>> shownLast_;
  /// A shown canvas and the button that was selected when it came up.
  struct Opened {
    Ref<Canvas> canvas;
    Ref<Button> opener;
  };
  std::vector<Opened> openers_;
  /// The button last clicked in each scene, by object path, and the one to select once it can be.
  std::map<std::string, std::string, std::less<>> lastUsed_;
  std::string returnPath_;
  int64_t sceneLoadsSeen_ = 0;
  bool sticksShown_ = false;
  bool keysHeld_ = false;
  std::vector<Ref<GameObject>> hoverChain_;
  Ref<GameObject> pressed_;
  /// A stick being held, by the pointer or by one finger.
  struct Drag {
    std::optional<int64_t> finger;  // none: the pointer (the mouse, or the first finger)
    Ref<Joystick> stick;
    // Kept apart from the reference so a stick whose object goes away is still reset to 0.
    std::string name;
    Vec2 value;
    bool over = false;
  };
  std::vector<Drag> drags_;
};

}  // namespace zt
