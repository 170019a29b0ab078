#include "screens/OptionsScreen.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Display.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "screens/GameOptions.h"

namespace {

using Action = zt::KeyBindings::Action;

// Matches the name exactly as KeyBindings spells it, and gives nothing for an unknown one, which
// Change then refuses.
std::optional<Action> actionNamed(std::string_view name) {
  for (auto action : zt::KeyBindings::kActions)
    if (zt::KeyBindings::name(action) == name) return action;
  return std::nullopt;
}

// The screen's row of an action's keys ("Key Dash").
std::string rowName(Action action) { return "Key " + std::string(zt::KeyBindings::name(action)); }

std::string onOff(bool on) { return on ? "ON" : "OFF"; }

// Integer division drops to a multiple of ten before clamping: 50 up gives 60, 55 up gives 65 and
// so 60, and 100 up gives 110 and so 100.
int stepped(int percent, int step) { return std::clamp((percent + step) / 10 * 10, 0, 100); }

// The largest window scale the window's display can hold; every scale when there is no window.
int largestScale() {
  const zt::Display* display = zt::display();
  return display ? std::min(GameOptions::kMaxScale, display->largestWindowScale()) : GameOptions::kMaxScale;
}

// A scale that is not in effect (one stored on a larger screen), or a row the window does not
// offer: drawn dimmed.
constexpr zt::Color kShownValue{1, 1, 1, 1};
constexpr zt::Color kRefusedValue{0.5f, 0.5f, 0.55f, 1};

// What the window here does with each row; everything when there is no window.
bool windowScalesOffered() {
  const zt::Display* display = zt::display();
  return !display || display->sizesItsWindow();
}

bool fullScreenOffered() {
  const zt::Display* display = zt::display();
  return !display || display->offersFullscreen();
}

}  // namespace

void OptionsScreen::describe(zt::Fields& f) {
  f.ref("hides", hides);
  f.method("Open", [this] { Open(); });
  f.method("Back", [this] { Back(); });
  f.method("Change", [this](const std::string& what) { Change(what); });
}

void OptionsScreen::onCreate() {
  // A volume change from a button must not be the first use of the audio system, which would add
  // a frame system while the frame runs them.
  zt::prepareAudio();
}

void OptionsScreen::onStart() { refresh(); }

void OptionsScreen::onDestroy() {
  // Leaving while a slot is still waiting would keep the UI system's keys held after this screen
  // is gone.
  if (listening_) listen(std::nullopt);
}

// Walks down one child per path part: "Key Dash/Key 1" finds the child "Key Dash", then its child
// "Key 1". A part that is not found ends the walk with null, which callers must test.
zt::GameObject* OptionsScreen::row(const std::string& path) const {
  zt::GameObject* at = &gameObject();
  size_t start = 0;
  while (at && start <= path.size()) {
    size_t slash = path.find('/', start);
    at = at->findChild(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

void OptionsScreen::setRowText(const std::string& path, const std::string& text) {
  zt::GameObject* o = row(path);
  if (!o) return;
  std::vector<zt::Text*> texts = o->getInChildren<zt::Text>();
  if (!texts.empty()) texts.front()->setText(text);
}

void OptionsScreen::offerRow(const std::string& path, bool offered, bool inEffect) {
  zt::GameObject* o = row(path);
  if (!o) return;
  if (auto* button = o->get<zt::Button>()) button->interactable = offered;
  for (zt::Text* text : o->getInChildren<zt::Text>()) text->color = inEffect ? kShownValue : kRefusedValue;
}

void OptionsScreen::Open() {
  if (zt::Canvas* canvas = get<zt::Canvas>()) canvas->setEnabled(true);
  if (hides) hides->setEnabled(false);
  refresh();
}

void OptionsScreen::Back() {
  // Comes first so that a slot still waiting cannot bind a key after the screen has closed, and
  // the UI gets its keys back.
  listen(std::nullopt);
  if (zt::Canvas* canvas = get<zt::Canvas>()) canvas->setEnabled(false);
  if (hides) hides->setEnabled(true);
}

void OptionsScreen::Change(const std::string& what) {
  GameOptions o = GameOptions::current();
  if (what == "music-" || what == "music+")
    o.musicVolume = stepped(o.musicVolume, what.back() == '+' ? 10 : -10);
  else if (what == "effects-" || what == "effects+")
    o.effectsVolume = stepped(o.effectsVolume, what.back() == '+' ? 10 : -10);
  else if (what == "fullScreen")
    o.fullScreen = !o.fullScreen;
  else if (what == "windowScale")
    // Scales the display cannot hold are passed over, back to FIT, so every one offered resizes.
    o.windowScale = o.windowScale + 1 > largestScale() ? 0 : o.windowScale + 1;
  else if (what == "reducedFlashing")
    o.reducedFlashing = !o.reducedFlashing;
  else if (what == "colourBlindPalette")
    o.colourBlindPalette = !o.colourBlindPalette;
  else if (what == "largerText")
    o.largerText = !o.largerText;
  else if (what == "vibration")
    o.vibration = !o.vibration;
  else if (what == "resetKeys")
    o.keys = zt::KeyBindings();
  else if (what.rfind("key ", 0) == 0) {
    size_t space = what.find(' ', 4);
    auto action = actionNamed(what.substr(4, space == std::string::npos ? std::string::npos : space - 4));
    int slot = space == std::string::npos ? -1 : what[space + 1] - '0';
    if (!action || slot < 0 || slot >= zt::KeyBindings::kSlots || space + 2 != what.size()) {
      zt::log("Options: no key slot \"" + what.substr(4) + "\"");
      return;
    }
    listen(Slot{*action, slot});
    refresh();
    return;
  } else {
    zt::log("Options: nothing to change called \"" + what + "\"");
    return;
  }
  GameOptions::change(o);
  refresh();
}

// The single place where listening starts or stops, which keeps listening_ and the UI system's
// held keys in step. Passing nothing stops it and releases the keys.
void OptionsScreen::listen(std::optional<Slot> slot) {
  listening_ = slot;
  // The key that asked to listen (Return, say) has gone down in this frame; the next one binds.
  if (auto* engine = zt::Engine::currentOrNull()) {
    listenFrom_ = engine->frame() + 1;
    if (auto* ui = engine->system<zt::UiSystem>()) ui->holdKeys(slot.has_value());
  }
}

void OptionsScreen::frameTick() {
  if (listening_ && zt::Engine::current().frame() >= listenFrom_) bindHeard();
  // The window changes under the screen too: F11 switches full screen, another display holds
  // other scales. The rows show what holds.
  const GameOptions& o = GameOptions::current();
  if (o.fullScreen != shownFullScreen_ || largestScale() != shownLargest_) refresh();
}

// Uses up at most one key, then redraws and returns, since listening has ended by then. Escape
// leaves the binding as it was; Backspace and Delete empty the slot.
void OptionsScreen::bindHeard() {
  for (auto& key : zt::input().deviceKeysDown()) {
    if (key == "Escape") {
      listen(std::nullopt);
    } else if (key == "Backspace" || key == "Delete") {
      GameOptions o = GameOptions::current();
      // The slot must be read before listen(std::nullopt) clears listening_.
      o.keys.clear(listening_->action, listening_->slot);
      listen(std::nullopt);
      GameOptions::change(o);
    } else {
      GameOptions o = GameOptions::current();
      // F11 and the like cannot be bound; the screen waits on for another key.
      if (!o.keys.bind(listening_->action, listening_->slot, key)) continue;
      listen(std::nullopt);
      GameOptions::change(o);
    }
    refresh();
    return;
  }
}

void OptionsScreen::refresh() {
  const GameOptions& o = GameOptions::current();
  setRowText("Music/Value", std::to_string(o.musicVolume) + "%");
  setRowText("Effects/Value", std::to_string(o.effectsVolume) + "%");
  shownFullScreen_ = o.fullScreen;
  shownLargest_ = largestScale();
  // Where the window cannot do what a row asks (a browser's page gives the game its size and may
  // keep it from filling the screen), the row is dimmed and takes no clicks, rather than change
  // nothing. Its text still says what holds (the page fits the picture; no full screen), the
  // same text in every build, so a run's trace is the same in the browser as on the desktop.
  const bool fills = fullScreenOffered(), scales = windowScalesOffered();
  setRowText("Full Screen/Value", onOff(fills && o.fullScreen));
  offerRow("Full Screen/Value", fills, fills);
  setRowText("Window Scale/Value", !scales || o.windowScale == 0 ? "FIT" : std::to_string(o.windowScale) + "\u00d7");
  offerRow("Window Scale/Value", scales, scales && o.windowScale <= shownLargest_);
  setRowText("Reduced Flashing/Value", onOff(o.reducedFlashing));
  setRowText("Colour-Blind Palette/Value", onOff(o.colourBlindPalette));
  setRowText("Larger Text/Value", onOff(o.largerText));
  setRowText("Vibration/Value", onOff(o.vibration));
  for (auto action : zt::KeyBindings::kActions)
    for (int slot = 0; slot < zt::KeyBindings::kSlots; ++slot) {
      std::string path = rowName(action) + "/Key " + std::to_string(slot + 1);
      bool waiting = listening_ && listening_->action == action && listening_->slot == slot;
      const std::string& key = o.keys.key(action, slot);
      setRowText(path, waiting ? "PRESS A KEY" : key.empty() ? "-" : key);
      // Pause's first key is Escape for good.
      if (action == Action::Pause && slot == 0)
        if (zt::GameObject* b = row(path))
          if (auto* button = b->get<zt::Button>()) button->interactable = false;
    }
}
