#include "platform/core/Input.h"

#include <algorithm>

namespace zt {

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

bool Input::keyDown(std::string_view keyName) const {
  return std::find(keysDown_.begin(), keysDown_.end(), keyName) != keysDown_.end();
}

std::optional<Vec2> Input::stick(std::string_view objectName) const {
  auto it = sticks_.find(objectName);
  if (it == sticks_.end()) return std::nullopt;
  return it->second;
}

void Input::beginFrame() {
  keysDown_.clear();
  typed_.clear();
  clicks_.clear();
  pointerPressed_ = false;
  pointerReleased_ = false;
  if (touches_.empty()) return;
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
  if (held && !pointerHeld_) pointerPressed_ = true;
  if (!held && pointerHeld_) pointerReleased_ = true;
  pointerHeld_ = held;
}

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
