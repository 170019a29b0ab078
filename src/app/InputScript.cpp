/*
 * Turns input script text into events, feeds them into `zt::Input` frame by frame, and writes a
 * run's input back in the same line format. Text goes from the bounded file reader to the script
 * parser, which hands each event line to the single-event parser and leaves events and clock
 * changes sorted by frame. The player walks both lists with cursors that only move forward, so its
 * frames must be asked for in rising order. The recorder works the other way: it keeps the last
 * axes, sticks and clock step and writes a line where one changes, while keys, text and clicks are
 * written as they occur.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <SDL2/SDL_keyboard.h>

#include "platform/core/MessageText.h"
#include "platform/scene/SceneLoader.h"

namespace {

// The whole string must be consumed, so "1x" fails; the finite check refuses "nan", "inf" and
// numbers too large for a float, which strtof returns as infinity.
bool parseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// Nine significant digits are enough for any float to read back as the same value, so a replay
// gets exactly what was recorded; 0.1f becomes "0.100000001".
std::string formatFloat(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// Without the blanks at either end.
std::string trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // The + 1 turns the last index into a length: for "  Left " first is 2 and last is 5, so 4
  // characters are kept.
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<InputEvent> parseInputEvent(std::string_view line, std::string& error) {
  auto fail = [&](const std::string& what) -> std::optional<InputEvent> {
    error = what;
    return std::nullopt;
  };
  std::string text(line);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::istringstream in(text);
  std::string kind;
  in >> kind;
  InputEvent e;
  std::string a, b, extra;
  if (kind == "axis") {
    in >> a >> b;
    // A missing value leaves `b` empty, which parseFloat refuses, so "axis Horizontal" alone fails
    // with the range message.
    if (a != "Horizontal" && a != "Vertical") return fail("axis must be Horizontal or Vertical");
    if (!parseFloat(b, e.x) || e.x < -1 || e.x > 1) return fail("axis value must be a number from -1 to 1");
    if (in >> extra) return fail("unexpected \"" + extra + "\" after the axis value");
    e.kind = InputEvent::Kind::Axis;
    e.name = a;
  } else if (kind == "key") {
    // Key names may hold spaces ("Left Shift"), so the rest of the line is taken rather than one
    // word.
    std::getline(in, a);
    a = trimmed(a);
    if (a.empty() || SDL_GetKeyFromName(a.c_str()) == SDLK_UNKNOWN) return fail("\"" + a + "\" is not an SDL key name");
    e.kind = InputEvent::Kind::Key;
    // Stores SDL's own spelling, so "escape" and "Escape" give the same event name.
    e.name = SDL_GetKeyName(SDL_GetKeyFromName(a.c_str()));
  } else if (kind == "stick") {
    // The object name may hold spaces; the two values are the last two words.
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    if (words.size() < 3) return fail("stick needs an object name and two values");
    if (!parseFloat(words[words.size() - 2], e.x) || !parseFloat(words.back(), e.y) || std::fabs(e.x) > 1 ||
        std::fabs(e.y) > 1)
      return fail("stick values must be numbers from -1 to 1");
    // Joins all but the last two words: "stick Left Pad 0.5 -1" gives the name "Left Pad". A run
    // of blanks inside the name becomes one space.
    for (size_t i = 0; i + 2 < words.size(); ++i) e.name += (i ? " " : "") + words[i];
    e.kind = InputEvent::Kind::Stick;
  } else if (kind == "text") {
    // Everything after one separator is typed, spaces included.
    size_t at = text.find("text") + 4;
    // Only one separator is dropped, so a second space is typed. A bare "text" is accepted and
    // types nothing.
    if (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    e.text = text.substr(std::min(at, text.size()));
    e.kind = InputEvent::Kind::Text;
  } else if (kind == "click") {
    std::getline(in, a);
    a = trimmed(a);
    if (a.empty()) return fail("click needs an object path");
    e.kind = InputEvent::Kind::Click;
    e.name = a;
  } else if (kind == "interrupt") {
    if (in >> extra) return fail("interrupt takes nothing after it");
    e.kind = InputEvent::Kind::Interrupt;
  } else if (kind == "quit") {
    if (in >> extra) return fail("quit takes nothing after it");
    e.kind = InputEvent::Kind::Quit;
  } else {
    return fail(kind.empty() ? "an event kind is missing" : "unknown event \"" + kind + "\"");
  }
  return e;
}

std::optional<InputScript> parseInputScript(const std::string& text, const std::string& fileName, std::string& error) {
  InputScript script;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Captures `number` by reference, so the message names the line being read when it is called,
  // counted from 1.
  auto fail = [&](const std::string& what) {
    error = "input script " + fileName + ":" + std::to_string(number) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    if (line[start] == '#') {
      std::istringstream comment(line.substr(start + 1));
      std::string word, value;
      comment >> word >> value;
      if (word == "seed" && !value.empty()) {
        uint64_t seed = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
        // A seed that is not wholly a number, such as "12x", is ignored like any other comment and
        // leaves the seed as it was; a bad scene name below fails the parse instead.
        if (ec == std::errc() && p == value.data() + value.size()) script.seed = seed;
      } else if (word == "scene" && !value.empty()) {
        // Takes the rest of the line rather than `value`, which holds one word only, so a scene
        // name with spaces stays whole.
        std::string rest = line.substr(line.find("scene", start) + 5);
        rest.erase(0, rest.find_first_not_of(" \t"));
        // A replay names the scene it starts in; it must not name a file elsewhere.
        if (!zt::isSceneName(rest)) return fail(zt::quotedText(rest, '"') + " is not a scene name");
        script.scene = rest;
      }
      continue;
    }
    // The frame number is the first word; the event is the rest of the line.
    size_t frameEnd = line.find_first_of(" \t", start);
    std::string frameText = line.substr(start, frameEnd == std::string::npos ? std::string::npos : frameEnd - start);
    int64_t frame = 0;
    auto [p, ec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
    // from_chars stops at the first character it cannot use, so the end pointer is compared too:
    // "12a" is refused, as are "-1" and a number too large for 64 bits.
    if (ec != std::errc() || p != frameText.data() + frameText.size() || frame < 0)
      return fail("\"" + frameText + "\" is not a frame number");
    std::string_view event =
        frameEnd == std::string::npos ? std::string_view() : std::string_view(line).substr(frameEnd);
    if (event.find_first_not_of(" \t") == std::string_view::npos) return fail("an event kind must follow the frame");
    std::istringstream words{std::string(event)};
    // Clock lines are taken out here because they go into their own list; parseInputEvent has no
    // such kind and would call it unknown.
    if (std::string kind; (words >> kind) && kind == "clock") {
      std::string stepText, extra;
      words >> stepText;
      if (stepText.empty()) return fail("clock needs a step in seconds (0.0213 or 1/144)");
      if (words >> extra) return fail("unexpected \"" + extra + "\" after the clock step");
      std::string stepError;
      auto step = ClockStep::parse(stepText, stepError);
      if (!step) return fail(stepError);
      script.clock.push_back({frame, *step});
      continue;
    }
    std::string eventError;
    auto e = parseInputEvent(event, eventError);
    if (!e) return fail(eventError);
    e->frame = frame;
    script.events.push_back(std::move(*e));
  }
  // The player stops at the first event beyond its frame, so the list must be in order; the stable
  // sort keeps events of one frame as written.
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const InputEvent& l, const InputEvent& r) { return l.frame < r.frame; });
  std::stable_sort(script.clock.begin(), script.clock.end(),
                   [](const ClockChange& l, const ClockChange& r) { return l.frame < r.frame; });
  // Two lines for one frame: the later one holds, as it would for a held axis.
  auto kept = std::unique(script.clock.rbegin(), script.clock.rend(),
                          [](const ClockChange& l, const ClockChange& r) { return l.frame == r.frame; });
  // Running unique backwards keeps the last of equal frames and packs the survivors at the end, so
  // the front is erased: 0:A, 5:B, 5:C leaves 0:A, 5:C.
  script.clock.erase(script.clock.begin(), kept.base());
  return script;
}

std::optional<std::string> readInputScriptFile(const std::filesystem::path& path, std::string& error) {
  std::string name = path.string();
  std::error_code ec;
  // A directory can open like a file on some systems and fail only when read, so it is caught
  // first with a clear message.
  if (std::filesystem::is_directory(path, ec)) {
    error = "input script " + name + ": cannot read (it is a directory)";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "input script " + name + ": cannot read (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  std::string text;
  char chunk[65536];
  size_t lineStart = 0;
  int64_t lines = 1;
  while (in) {
    in.read(chunk, sizeof chunk);
    // The last read usually falls short and fails the stream, yet its bytes still count, so gcount
    // is used and the loop test comes afterwards.
    text.append(chunk, static_cast<size_t>(in.gcount()));
    // Every line ended or begun in this chunk; a line still open is checked again with the next.
    while (true) {
      size_t at = text.find('\n', lineStart);
      // An open line is measured up to the end of the text so far, so a file without line feeds is
      // refused soon after 4096 characters instead of being read to the size limit.
      if ((at == std::string::npos ? text.size() : at) - lineStart > kMostInputScriptLine) {
        error = "input script " + name + ":" + std::to_string(lines) + ": a line longer than " +
                std::to_string(kMostInputScriptLine) + " characters";
        return std::nullopt;
      }
      if (at == std::string::npos) break;
      lineStart = at + 1;
      ++lines;
    }
    if (text.size() > kMostInputScriptBytes) {
      error = "input script " + name + ": larger than " + std::to_string(kMostInputScriptBytes >> 20) + " MiB";
      return std::nullopt;
    }
  }
  // Reaching the end of the file also ends the loop but does not set badbit; only a real read
  // error does.
  if (in.bad()) {
    error = "input script " + name + ": cannot read (read error)";
    return std::nullopt;
  }
  return text;
}

void applyInputEvent(const InputEvent& e, zt::Input& input) {
  // A line cannot say which device gave it; the keys and axes it names are the keyboard's.
  switch (e.kind) {
    case InputEvent::Kind::Axis:
      input.setAxis(e.name, e.x);
      input.deviceUsed(zt::InputDevice::Keyboard);
      break;
    case InputEvent::Kind::Key:
      input.pressKey(e.name);
      input.deviceUsed(zt::InputDevice::Keyboard);
      break;
    case InputEvent::Kind::Stick: input.setStick(e.name, {e.x, e.y}); break;
    case InputEvent::Kind::Text: input.typeText(e.text); break;
    case InputEvent::Kind::Click: input.click(e.name); break;
    case InputEvent::Kind::Interrupt: input.interrupt(); break;
    case InputEvent::Kind::Quit: break;
  }
}

bool InputScriptPlayer::apply(int64_t frame, zt::Input& input, std::vector<std::string>* stickNames) {
  bool quit = false;
  while (next_ < script_.events.size() && script_.events[next_].frame <= frame) {
    const InputEvent& e = script_.events[next_++];
    // Events of frames that were passed over are dropped, not applied late: going from frame 3 to
    // 6 discards those of 4 and 5, a quit included.
    if (e.frame < frame) continue;
    applyInputEvent(e, input);
    // The remaining events of the frame are still applied after a quit.
    if (e.kind == InputEvent::Kind::Quit) quit = true;
    if (e.kind == InputEvent::Kind::Stick && stickNames) stickNames->push_back(e.name);
  }
  return quit;
}

bool InputScriptPlayer::finishedAfter(int64_t frame) const {
  // The first test also keeps back() from being called on an empty list. Clock lines do not count,
  // so a script holding only those is finished at once.
  return next_ >= script_.events.size() || script_.events.back().frame <= frame;
}

ClockStep InputScriptPlayer::clockStep(int64_t frame) {
  // `step_` holds between changes: with 1/144 set at frame 10, frame 9 still gets the earlier step
  // and frame 500 gets 1/144.
  while (nextClock_ < script_.clock.size() && script_.clock[nextClock_].frame <= frame)
    step_ = script_.clock[nextClock_++].step;
  return step_;
}

InputRecorder::InputRecorder(uint64_t seed, const std::string& scene) {
  text_ = "# seed " + std::to_string(seed) + "\n# scene " + scene + "\n";
}

void InputRecorder::capture(int64_t frame, const zt::Input& input, ClockStep step) {
  std::string f = std::to_string(frame);
  if (step != step_) text_ += f + " clock " + step.text() + "\n";
  step_ = step;
  for (auto& [name, value] : input.axes()) {
    auto it = axes_.find(name);
    // An axis not seen before counts as 0, so one that is never moved writes no line.
    float before = it == axes_.end() ? 0.0f : it->second;
    if (before != value) text_ += f + " axis " + name + " " + formatFloat(value) + "\n";
  }
  axes_ = input.axes();
  for (auto& key : input.keysDown()) text_ += f + " key " + key + "\n";
  for (auto& [name, value] : input.sticks()) {
    auto it = sticks_.find(name);
    // Unlike an axis, a stick seen for the first time is written even when it is at zero.
    if (it == sticks_.end() || !(it->second == value))
      text_ += f + " stick " + name + " " + formatFloat(value.x) + " " + formatFloat(value.y) + "\n";
  }
  sticks_ = input.sticks();
  if (!input.typedText().empty()) text_ += f + " text " + input.typedText() + "\n";
  for (auto& path : input.clicks()) text_ += f + " click " + path + "\n";
  if (input.interrupted()) text_ += f + " interrupt\n";
}

void InputRecorder::captureQuit(int64_t frame) { text_ += std::to_string(frame) + " quit\n"; }
