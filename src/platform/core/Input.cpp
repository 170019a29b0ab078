/*
 * Holds one frame's input and carries short presses over to a later physics tick. `beginFrame`
 * clears the previous events, the filling calls add new ones, and `endFrame` decides what is
 * carried. Presses from frames without a tick gather in `tickKeys_` and `tickAxes_`, which are
 * read only while `inTick_` is set.
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace zt {

namespace {
bool listed(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}
}  // namespace

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  float held = it == axes_.end() ? 0.0f : it->second;
  // A value held now wins over a carried one. An axis tapped to 1 in a frame without ticks and
  // back at 0 in the next still reads 1 inside that next frame's ticks, and 0 outside them.
  if (held != 0 || !inTick_) return held;
  auto tapped = tickAxes_.find(name);
  return tapped == tickAxes_.end() ? 0.0f : tapped->second;
}

bool Input::keyDown(std::string_view keyName) const {
  // Tested first, so a claim also hides a carried press of the same key.
  if (listed(claimed_, keyName)) return false;
  return listed(keysDown_, keyName) || (inTick_ && listed(tickKeys_, keyName));
}

void Input::endFrame(int physicsTicks) {
  if (physicsTicks > 0) {
    tickKeys_.clear();
    tickAxes_.clear();
    return;
  }
  // Carried keys pile up over several frames without ticks; for an axis the latest non-zero value
  // replaces the earlier one.
  for (auto& key : keysDown_)
    if (!listed(claimed_, key)) tickKeys_.push_back(key);
  for (auto& [name, value] : axes_)
    if (value != 0) tickAxes_[name] = value;
}

void Input::pressDeviceKey(std::string_view scancodeName) { deviceKeys_.emplace_back(scancodeName); }

void Input::claimKey(std::string_view keyName) {
  if (!listed(claimed_, keyName)) claimed_.emplace_back(keyName);
}

std::optional<Vec2> Input::stick(std::string_view objectName) const {
  auto it = sticks_.find(objectName);
  if (it == sticks_.end()) return std::nullopt;
  return it->second;
}

void Input::beginFrame() {
  keysDown_.clear();
  claimed_.clear();
  deviceKeys_.clear();
  interrupted_ = false;
  typed_.clear();
  clicks_.clear();
  pointerPressed_ = false;
  pointerReleased_ = false;
  if (touches_.empty()) return;
  // Lifted fingers are dropped here and not in `touchUp`, so readers can see the release during
  // its frame.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.released; }),
                 touches_.end());
  for (auto& t : touches_) t.pressed = false;
}

void Input::setAxis(std::string_view name, float value) { axes_[std::string(name)] = std::clamp(value, -1.0f, 1.0f); }

void Input::pressKey(std::string_view keyName) { keysDown_.emplace_back(keyName); }

void Input::typeText(std::string_view text) { typed_ += text; }

void Input::setStick(std::string_view objectName, Vec2 value) {
  sticks_[std::string(objectName)] = {std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)};
}

void Input::click(std::string_view objectPath) { clicks_.emplace_back(objectPath); }

void Input::setPointer(std::optional<Vec2> position) { pointer_ = position; }

void Input::setPointerButton(bool held) {
  // Edges come from comparing with the previous state, so repeating the same state adds none, and
  // a press and release within one frame sets both flags.
  if (held && !pointerHeld_) pointerPressed_ = true;
  if (!held && pointerHeld_) pointerReleased_ = true;
  pointerHeld_ = held;
}

// Lifted entries are skipped, so an id used again in the same frame gets a new entry. The
// reference holds only until `touches_` next changes.
Input::Touch& Input::touch(int64_t id, Vec2 position) {
  for (auto& t : touches_)
    if (t.id == id && !t.released) {
      t.position = position;
      return t;
    }
  touches_.push_back({id, position, false, false});
  return touches_.back();
}

void Input::touchDown(int64_t id, Vec2 position) { touch(id, position).pressed = true; }

void Input::touchMove(int64_t id, Vec2 position) { touch(id, position); }

void Input::touchUp(int64_t id, Vec2 position) { touch(id, position).released = true; }

}  // namespace zt
