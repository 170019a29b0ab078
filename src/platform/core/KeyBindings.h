#pragma once
// Which keyboard keys play the game: the device layer turns the keys the player chose into the
// game's own key names and axes, so game code, input scripts and recordings never see the choice.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace zt {

/// The player's keys for moving, dashing and pausing, each action with up to two keys named by
/// their SDL scancode names ("Up", "W", "Z", "Escape", "Left Shift", ...). A key plays one action
/// at most. Escape always pauses (it is "back" everywhere), and F11 is the full-screen switch, so
/// neither can be bound.
class KeyBindings {
 public:
  /// What a key can be bound to.
  enum class Action { Up, Down, Left, Right, Dash, Pause };
  /// Every action, in the order the options screen lists them.
  static constexpr std::array<Action, 6> kActions{Action::Up,    Action::Down, Action::Left,
                                                  Action::Right, Action::Dash, Action::Pause};
  /// How many keys an action may have.
  static constexpr int kSlots = 2;

  /// Arrows and WASD move, Z dashes, Escape pauses.
  KeyBindings();

  /// The key in `slot` (0 or 1) of an action; empty when none.
  const std::string& key(Action action, int slot) const;
  /// Binds `scancodeName` to an action's slot; the key leaves any other place it had, so one key
  /// never plays two actions. False (nothing changes) for a reserved key, an empty name, a slot out
  /// of range, or Pause's first slot, which is always Escape.
  bool bind(Action action, int slot, std::string_view scancodeName);
  /// Empties an action's slot (Pause's first slot stays Escape).
  void clear(Action action, int slot);
  /// Whether a key can never be bound (Escape, F11).
  static bool reserved(std::string_view scancodeName);

  /// The game key a key press goes down as: the bound dash key as "Z" (kDashKey), the bound pause
  /// keys as "Escape" (kBackKey), any other key under its own `keyName` (the layout's name) except
  /// that a "Z" no longer bound to the dash goes down as nothing, so it cannot dash.
  std::optional<std::string> gameKey(std::string_view scancodeName, std::string_view keyName) const;
  /// The "Horizontal" (x) and "Vertical" (y, up is +1) axes from the keys held: -1, 0 or 1 each.
  Vec2 axes(const std::set<std::string, std::less<>>& heldScancodeNames) const;

  /// The stored-settings key of an action's slot: "KeyUp", "KeyUp2", ..., "KeyPause2".
  static std::string storedKey(Action action, int slot);
  /// The action's own name: "Up", "Down", "Left", "Right", "Dash", "Pause".
  static std::string_view name(Action action);

  /// Whether both bind the same keys to the same slots.
  bool operator==(const KeyBindings& other) const { return keys_ == other.keys_; }

 private:
  std::array<std::array<std::string, kSlots>, kActions.size()> keys_;
  const std::array<std::string, kSlots>& slots(Action action) const { return keys_[static_cast<size_t>(action)]; }
  std::array<std::string, kSlots>& slots(Action action) { return keys_[static_cast<size_t>(action)]; }
  bool boundTo(Action action, std::string_view scancodeName) const;
};

}  // namespace zt
