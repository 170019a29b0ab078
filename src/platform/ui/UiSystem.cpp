#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/Display.h"
#include "platform/ui/Button.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace zt {

namespace {

/// Input gives the pointer with y down; UI layout has y up.
Vec2 toUi(Vec2 pointer) { return {pointer.x, kReferenceHeight - pointer.y}; }

bool isUiTarget(const GameObject& o) {
  return o.get<UIRect>() || o.get<Image>() || o.get<Text>() || o.get<Button>() || o.get<InputField>() ||
         o.get<Joystick>();
}

template <class T>
T* enabledOn(const GameObject& o) {
  for (auto* c : o.getAll<T>())
    if (c->enabled()) return c;
  return nullptr;
}

/// The control that takes a press on `target`: the nearest object, from the target up, with a
/// button, text-entry field or joystick (a press on a button's label reaches the button).
GameObject* controlOf(GameObject* target) {
  for (GameObject* o = target; o; o = o->parent())
    if (enabledOn<Button>(*o) || enabledOn<InputField>(*o) || enabledOn<Joystick>(*o)) return o;
  return nullptr;
}

/// The buttons of a canvas that the selection may rest on.
std::vector<Button*> buttonsOf(const Canvas& canvas) {
  std::vector<Button*> out;
  for (auto* o : canvasObjects(canvas))
    for (auto* b : o->getAll<Button>())
      if (b->selectableNow()) out.push_back(b);
  return out;
}

std::vector<InputField*> fieldsOf(const Canvas& canvas) {
  std::vector<InputField*> out;
  for (auto* o : canvasObjects(canvas))
    for (auto* f : o->getAll<InputField>())
      if (f->enabled()) out.push_back(f);
  return out;
}

/// The topmost shown canvas that has buttons, with them (nullptr and none when there is none).
std::pair<Canvas*, std::vector<Button*>> topCanvasWithButtons(const World& world) {
  std::vector<Canvas*> shown = shownCanvases(world);
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    std::vector<Button*> buttons = buttonsOf(**it);
    if (!buttons.empty()) return {*it, std::move(buttons)};
  }
  return {nullptr, {}};
}

/// The buttons navigation moves among: those of the topmost shown canvas that has any, so a
/// screen laid over another keeps the selection to itself.
std::vector<Button*> navigableButtons(const World& world) { return topCanvasWithButtons(world).second; }

/// The topmost shown canvas with a back button that can be used, or nullptr. Canvases above it
/// that have buttons of their own but no way back stop the search.
Button* backButtonOf(const World& world) {
  std::vector<Canvas*> shown = shownCanvases(world);
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if (Button* back = (*it)->backButton.get(); back && back->available()) return back;
    if (!buttonsOf(**it).empty()) return nullptr;
  }
  return nullptr;
}

/// The game key a menu key stands for: W and S move like the arrows, Space and keypad Enter
/// choose like Return. Letters and Space are left alone while a text field is being typed in.
std::string_view menuKey(std::string_view key, bool typing) {
  if (key == "Keypad Enter") return "Return";
  if (typing) return key;
  if (key == "W") return "Up";
  if (key == "S") return "Down";
  if (key == "Space") return "Return";
  return key;
}

/// The button a canvas offers first: its default button when that can be used, else its first.
Button* preferredOf(const Canvas& canvas, const std::vector<Button*>& buttons) {
  if (Button* d = canvas.defaultButton.get(); d && d->selectableNow()) return d;
  return buttons.empty() ? nullptr : buttons.front();
}

bool fieldUsable(const InputField* f) { return f && f->enabled() && onShownCanvas(f->gameObject()); }

void dispatchHook(GameObject& o, void (Component::*hook)()) {
  std::vector<Component*> listeners;
  for (auto& c : o.components()) listeners.push_back(c.get());
  for (auto* c : listeners)
    if (c->lifeToken()->alive && c->enabled()) (c->*hook)();
}

GameObject* spriteTargetAt(const World& world, Vec2 screenPoint) {
  Camera* camera = nullptr;
  for (auto* c : world.findComponents<Camera>())
    if (c->enabled()) {
      camera = c;
      break;
    }
  if (!camera) return nullptr;
  Vec2 point = camera->screenToWorld(screenPoint);
  GameObject* best = nullptr;
  int bestOrder = std::numeric_limits<int>::min();
  world.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    SpriteRenderer* sprite = enabledOn<SpriteRenderer>(o);
    if (!sprite || sprite->order < bestOrder) return;
    for (auto* collider : o.getAll<Collider2D>())
      if (collider->live() && collider->contains(point)) {
        best = &o;
        bestOrder = sprite->order;
        return;
      }
  });
  return best;
}

GameObject* matchPath(const std::vector<GameObject*>& level, std::string_view path) {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto* o : level) {
    if (o->destroyed() || o->name() != head) continue;
    if (slash == std::string_view::npos) return o;
    if (auto* found = matchPath(o->children(), path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace

GameObject* UiSystem::objectAtPath(const World& world, std::string_view path) {
  if (path.empty()) return nullptr;
  return matchPath(world.roots(), path);
}

GameObject* UiSystem::uiTargetAt(const World& world, Vec2 screenPoint) {
  GameObject* hit = nullptr;
  for (auto* canvas : shownCanvases(world))
    for (auto* o : canvasObjects(*canvas)) {
      if (o == &canvas->gameObject() || !isUiTarget(*o)) continue;
      if (uiRectOf(*o).contains(screenPoint)) hit = o;
    }
  return hit;
}

void UiSystem::select(Button* button) { selected_ = button; }

void UiSystem::focus(InputField* field) { focused_ = field; }

bool UiSystem::hovered(const GameObject& object) const {
  for (auto& o : hoverChain_)
    if (o.get() == &object) return true;
  return false;
}

void UiSystem::afterInput(Engine& engine) {
  Input& in = engine.input();
  std::optional<Vec2> pointer = in.pointer();
  refreshCanvases(engine);

  // Copied first: pointer clicks are added to the same list while it is being worked through.
  std::vector<std::string> scriptClicks = in.clicks();
  for (auto& path : scriptClicks) {
    GameObject* o = objectAtPath(engine.world(), path);
    if (!o)
      std::cerr << "input: no object '" << path << "' to click\n";
    else if (!o->get<Button>() && !o->get<InputField>())
      std::cerr << "input: object '" << path << "' has no button or text field to click\n";
    else
      clickObject(engine, *o);
  }
  updateHover(engine, pointer);
  handlePointer(engine, pointer, scriptClicks);
  startTouchDrags(engine);
  updateJoysticks(engine, pointer);
  // Text before keys, so Return submits what was typed in the same frame.
  handleTyping(engine);
  handleKeys(engine);
  revealSticks(engine);
}

void UiSystem::refreshCanvases(Engine& engine) {
  std::vector<Canvas*> shown = shownCanvases(engine.world());
  if (!fieldUsable(focused_.get())) focused_ = nullptr;
  // Kept before it is dropped: a screen coming up in place of the one it was on remembers it.
  Button* before = selected_.get();
  if (selected_ && !selected_->selectableNow()) selected_ = nullptr;
  for (auto* canvas : shown) {
    bool wasShown =
        std::any_of(shownLast_.begin(), shownLast_.end(), [&](const Ref<Canvas>& c) { return c.get() == canvas; });
    if (wasShown) continue;
    openers_.push_back({canvas, before});
    // A screen that has just come up takes the keyboard: its first button and its first field.
    std::vector<Button*> buttons = buttonsOf(*canvas);
    if (!buttons.empty()) selected_ = preferredOf(*canvas, buttons);
    std::vector<InputField*> fields = fieldsOf(*canvas);
    if (!fields.empty()) focused_ = fields.front();
  }
  returnSelection(engine, shown);
  if (!selected_) selected_ = firstChoice(engine.world());
  shownLast_.assign(shown.begin(), shown.end());
}

void UiSystem::returnSelection(Engine& engine, const std::vector<Canvas*>& shown) {
  // A screen that went away hands the selection back to the button that opened it.
  auto isShown = [&](const Canvas* c) { return std::find(shown.begin(), shown.end(), c) != shown.end(); };
  for (auto it = openers_.begin(); it != openers_.end();) {
    Canvas* canvas = it->canvas.get();
    if (canvas && isShown(canvas)) {
      ++it;
      continue;
    }
    if (Button* opener = it->opener.get(); canvas && opener && opener->selectableNow()) selected_ = opener;
    it = openers_.erase(it);
  }
  // A scene entered again selects the button last used in it, as soon as that can be selected
  // (a level button may only become usable in the scene's first frame).
  if (engine.sceneLoads() != sceneLoadsSeen_) {
    sceneLoadsSeen_ = engine.sceneLoads();
    auto used = lastUsed_.find(engine.activeSceneName());
    returnPath_ = used == lastUsed_.end() ? std::string() : used->second;
  }
  if (returnPath_.empty()) return;
  GameObject* o = objectAtPath(engine.world(), returnPath_);
  Button* button = o ? o->get<Button>() : nullptr;
  if (!button) {
    returnPath_.clear();
  } else if (button->selectableNow()) {
    selected_ = button;
    returnPath_.clear();
  }
}

Button* UiSystem::firstChoice(const World& world) const {
  auto [canvas, buttons] = topCanvasWithButtons(world);
  return canvas ? preferredOf(*canvas, buttons) : nullptr;
}

void UiSystem::clickObject(Engine& engine, GameObject& object) {
  if (Button* button = object.get<Button>()) {
    clickButton(engine, *button);
    return;
  }
  if (InputField* field = object.get<InputField>(); fieldUsable(field)) focused_ = field;
}

void UiSystem::clickButton(Engine& engine, Button& button, bool select) {
  if (button.selectableNow()) {
    if (select) selected_ = &button;
    // Remembered by path: the scene's objects are gone by the time it is entered again.
    lastUsed_[engine.activeSceneName()] = button.gameObject().path();
  }
  // A choice made by hand wins over a selection still waiting to come back.
  returnPath_.clear();
  button.click();
}

void UiSystem::updateHover(Engine& engine, std::optional<Vec2> pointer) {
  std::vector<GameObject*> chain;
  if (pointer) {
    Vec2 at = toUi(*pointer);
    GameObject* target = uiTargetAt(engine.world(), at);
    if (!target) target = spriteTargetAt(engine.world(), at);
    for (GameObject* o = target; o; o = o->parent()) chain.push_back(o);
  }
  std::vector<Ref<GameObject>> previous = std::move(hoverChain_);
  hoverChain_.assign(chain.begin(), chain.end());
  for (auto& old : previous) {
    GameObject* o = old.get();
    if (o && std::find(chain.begin(), chain.end(), o) == chain.end()) dispatchHook(*o, &Component::onPointerExit);
  }
  for (auto* o : chain) {
    bool before = std::any_of(previous.begin(), previous.end(), [&](const Ref<GameObject>& r) { return r.get() == o; });
    if (!before && !o->destroyed()) dispatchHook(*o, &Component::onPointerEnter);
  }
}

void UiSystem::handlePointer(Engine& engine, std::optional<Vec2> pointer,
                             const std::vector<std::string>& scriptClicks) {
  Input& in = engine.input();
  if (in.pointerPressed() && pointer) {
    GameObject* control = controlOf(uiTargetAt(engine.world(), toUi(*pointer)));
    pressed_ = control;
    if (control)
      if (Joystick* stick = enabledOn<Joystick>(*control); stick && !dragged(stick))
        drags_.push_back({std::nullopt, stick, control->name(), {}, false});
  }
  if (!in.pointerReleased()) return;
  GameObject* pressed = pressed_.get();
  pressed_ = nullptr;
  if (!pressed || !pointer || enabledOn<Joystick>(*pressed)) return;
  if (controlOf(uiTargetAt(engine.world(), toUi(*pointer))) != pressed) return;
  std::string path = pressed->path();
  // A recorded click replays as a script click; the replayed pointer must not click again.
  if (std::find(scriptClicks.begin(), scriptClicks.end(), path) != scriptClicks.end()) return;
  in.click(path);
  clickObject(engine, *pressed);
}

bool UiSystem::dragged(const Joystick* stick) const {
  return std::any_of(drags_.begin(), drags_.end(), [&](const Drag& d) { return d.stick.get() == stick; });
}

void UiSystem::startTouchDrags(Engine& engine) {
  // The first finger is also the pointer: when it came down on a stick the pointer took it above.
  for (auto& touch : engine.input().touches()) {
    if (!touch.pressed) continue;
    GameObject* control = controlOf(uiTargetAt(engine.world(), toUi(touch.position)));
    if (!control) continue;
    if (Joystick* stick = enabledOn<Joystick>(*control); stick && !dragged(stick))
      drags_.push_back({touch.id, stick, control->name(), {}, false});
  }
}

void UiSystem::updateJoysticks(Engine& engine, std::optional<Vec2> pointer) {
  if (drags_.empty()) return;
  Input& in = engine.input();
  auto fingerAt = [&](int64_t id) -> std::optional<Vec2> {
    for (auto& touch : in.touches())
      if (touch.id == id && !touch.released) return touch.position;
    return std::nullopt;
  };
  for (auto& drag : drags_) {
    Joystick* stick = drag.stick.get();
    std::optional<Vec2> at = drag.finger ? fingerAt(*drag.finger) : (in.pointerHeld() ? pointer : std::nullopt);
    Vec2 held = at.value_or(Vec2());
    Vec2 value;
    bool holding = stick && stick->enabled() && onShownCanvas(stick->gameObject()) && at.has_value();
    if (holding) {
      Rect rect = uiRectOf(stick->gameObject());
      value = joystickValue(toUi(held) - rect.center(), stick->radius);
    }
    if (stick) stick->setPointerValue(value);
    if (!(value == drag.value)) {
      drag.value = value;
      in.setStick(drag.name, value);
    }
    drag.over = !holding;
  }
  // A stick let go has been set back to 0 above.
  drags_.erase(std::remove_if(drags_.begin(), drags_.end(), [](const Drag& d) { return d.over; }), drags_.end());
}

void UiSystem::handleTyping(Engine& engine) {
  InputField* field = focused_.get();
  if (!fieldUsable(field)) return;
  const Input& in = engine.input();
  field->type(in.typedText());
  for (auto& key : in.keysDown())
    if (key == "Backspace") field->backspace();
}

void UiSystem::handleKeys(Engine& engine) {
  const World& world = engine.world();
  Input& in = engine.input();
  if (keysHeld_) {
    // The screen listening wants the key itself: nothing else (pause, dash) acts on it meanwhile.
    std::vector<std::string> held = in.keysDown();
    for (auto& key : held) in.claimKey(key);
    return;
  }
  const bool typing = fieldUsable(focused_.get());
  // Copied: a click may change what the input holds.
  std::vector<std::string> keys = in.keysDown();
  for (auto& pressed : keys) {
    std::string_view key = menuKey(pressed, typing);
    if (key == "Up") {
      moveSelection(world, {0, 1});
    } else if (key == "Down") {
      moveSelection(world, {0, -1});
    } else if (key == "Left") {
      moveSelection(world, {-1, 0});
    } else if (key == "Right") {
      moveSelection(world, {1, 0});
    } else if (key == "Tab") {
      selectNext(world);
    } else if (key == "Return") {
      returnPath_.clear();
      InputField* field = focused_.get();
      Canvas* canvas = fieldUsable(field) ? canvasOf(field->gameObject()) : nullptr;
      // Submitting a field leaves the selection where it was.
      if (canvas && canvas->defaultButton)
        clickButton(engine, *canvas->defaultButton, false);
      else if (Button* b = selected_.get())
        clickButton(engine, *b);
    } else if (key == kBackKey || key == kPadBackKey) {
      if (Button* back = backButtonOf(world)) {
        in.claimKey(pressed);
        clickButton(engine, *back);
      }
    }
  }
}

void UiSystem::revealSticks(Engine& engine) {
  if (sticksShown_) return;
  // Touch is the way of playing: the display is a touch screen (or the run plays as on one), a
  // finger came down anywhere, or a stick was taken (by the mouse too: it is then being played
  // with). A desktop played with keys, the mouse on buttons or a pad never draws them.
  const Display* display = engine.display();
  if (engine.options().touchScreen || (display && display->touchScreen()) || !engine.input().touches().empty() ||
      !drags_.empty())
    sticksShown_ = true;
}

void UiSystem::moveSelection(const World& world, Vec2 direction) {
  returnPath_.clear();
  Button* current = selected_.get();
  if (!current || !current->selectableNow()) {
    selected_ = firstChoice(world);
    return;
  }
  Vec2 from = uiRectOf(current->gameObject()).center();
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (auto* b : navigableButtons(world)) {
    if (b == current) continue;
    Vec2 d = uiRectOf(b->gameObject()).center() - from;
    float along = d.x * direction.x + d.y * direction.y;
    if (along <= 0.5f) continue;
    float across = std::fabs(d.x * direction.y - d.y * direction.x);
    // Straight ahead beats diagonal: sideways distance counts double.
    float score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  if (best) selected_ = best;
}

void UiSystem::selectNext(const World& world) {
  returnPath_.clear();
  std::vector<Button*> buttons = navigableButtons(world);
  if (buttons.empty()) return;
  auto it = std::find(buttons.begin(), buttons.end(), selected_.get());
  selected_ = (it == buttons.end() || it + 1 == buttons.end()) ? buttons.front() : *(it + 1);
}

}  // namespace zt
