/*
 * Holds the keys chosen for each action in a table of names, where an empty string marks a free
 * slot. Changes go through bind and clear, which keep a name in at most one slot and Pause's first
 * slot as set by the constructor. On the way out, gameKey turns one key press into the game's key
 * name, while axes turns the set of held keys into a direction.
 */
#include "platform/core/KeyBindings.h"

#include "platform/core/Input.h"

namespace zt {

namespace {
const std::string kNone;
}  // namespace

KeyBindings::KeyBindings() {
  // Written straight into the table, because bind would refuse both Escape and Pause's first slot.
  slots(Action::Up) = {"Up", "W"};
  slots(Action::Down) = {"Down", "S"};
  slots(Action::Left) = {"Left", "A"};
  slots(Action::Right) = {"Right", "D"};
  slots(Action::Dash) = {"Z", ""};
  slots(Action::Pause) = {"Escape", ""};
}

const std::string& KeyBindings::key(Action action, int slot) const {
  if (slot < 0 || slot >= kSlots) return kNone;
  return slots(action)[static_cast<size_t>(slot)];
}

bool KeyBindings::reserved(std::string_view scancodeName) { return scancodeName == "Escape" || scancodeName == "F11"; }

bool KeyBindings::bind(Action action, int slot, std::string_view scancodeName) {
  if (scancodeName.empty() || reserved(scancodeName) || slot < 0 || slot >= kSlots) return false;
  if (action == Action::Pause && slot == 0) return false;
  // The name is taken out of every slot first, the target included, so it ends up in exactly one
  // place.
  for (auto& keys : keys_)
    for (auto& k : keys)
      if (k == scancodeName) k.clear();
  slots(action)[static_cast<size_t>(slot)] = std::string(scancodeName);
  return true;
}

void KeyBindings::clear(Action action, int slot) {
  if (slot < 0 || slot >= kSlots || (action == Action::Pause && slot == 0)) return;
  slots(action)[static_cast<size_t>(slot)].clear();
}

bool KeyBindings::boundTo(Action action, std::string_view scancodeName) const {
  // The empty check keeps an empty name from matching a free slot.
  for (auto& k : slots(action))
    if (!k.empty() && k == scancodeName) return true;
  return false;
}

std::optional<std::string> KeyBindings::gameKey(std::string_view scancodeName, std::string_view keyName) const {
  if (boundTo(Action::Dash, scancodeName)) return std::string(kDashKey);
  if (boundTo(Action::Pause, scancodeName) || keyName == kBackKey) return std::string(kBackKey);
  if (keyName == kDashKey) return std::nullopt;
  return std::string(keyName);
}

Vec2 KeyBindings::axes(const std::set<std::string, std::less<>>& held) const {
  auto pressed = [&](Action action) {
    for (auto& k : slots(action))
      if (!k.empty() && held.count(k)) return 1.0f;
    return 0.0f;
  };
  // Opposite keys cancel: Left and Right together give 1 - 1 = 0, while Up and W together still
  // count as 1.
  return {pressed(Action::Right) - pressed(Action::Left), pressed(Action::Up) - pressed(Action::Down)};
}

std::string KeyBindings::storedKey(Action action, int slot) {
  std::string key = "Key" + std::string(name(action));
  return slot == 0 ? key : key + std::to_string(slot + 1);
}

std::string_view KeyBindings::name(Action action) {
  // Indexed by the enum's value, so the order must follow Action; storedKey builds on these names
  // too.
  static constexpr std::string_view names[] = {"Up", "Down", "Left", "Right", "Dash", "Pause"};
  return names[static_cast<size_t>(action)];
}

}  // namespace zt
