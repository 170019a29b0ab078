/*
 * Reads a set of animation states from JSON and plays them back as frame names. Parsing descends
 * from the document to its states and their conditions; the first fault is thrown with its JSON
 * path, and parseAnimationController turns it into an error text and an empty result. During
 * playback each update tests the states' conditions against named floats and bools, settles on one
 * state, and derives the frame from the time spent in it.
 */
#include "platform/render/AnimationController.h"

#include <charconv>
#include <cmath>
#include <set>

#include "platform/scene/JsonText.h"
#include "platform/scene/TextFile.h"

namespace zt {

namespace {

using Json = nlohmann::ordered_json;

// Because it never returns, the parse functions may use an iterator straight after checking it,
// and may end on this call without a return value.
[[noreturn]] void fail(const std::string& path, const std::string& what) { failJson(path, what); }

std::string requireString(const Json& object, const std::string& key, const std::string& path) {
  auto it = object.find(key);
  if (it == object.end()) fail(path, "missing \"" + key + "\"");
  if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
    fail(path + "." + key, "must be a non-empty string");
  }
  return it->get<std::string>();
}

AnimationCondition parseComparison(const std::string& parameter, const std::string& text, const std::string& path) {
  static constexpr std::pair<std::string_view, AnimationCondition::Kind> kOperators[] = {
      // Two-character operators first so ">=" is not read as ">" followed by "=V".
      {">=", AnimationCondition::Kind::GreaterOrEqual},
      {"<=", AnimationCondition::Kind::LessOrEqual},
      {">", AnimationCondition::Kind::Greater},
      {"<", AnimationCondition::Kind::Less},
  };
  for (const auto& [op, kind] : kOperators) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (text.rfind(op, 0) != 0) continue;
    const char* first = text.data() + op.size();
    const char* last = text.data() + text.size();
    float value = 0.0f;
    auto [end, ec] = std::from_chars(first, last, value);
    // The number must be finite and fill the rest of the text: ">0.5" gives 0.5, while ">", "> 1",
    // ">1x" and ">inf" all leave the loop for the error below.
    if (ec != std::errc() || end != last || first == last || !std::isfinite(value)) break;
    AnimationCondition condition;
    condition.kind = kind;
    condition.parameter = parameter;
    condition.threshold = value;
    return condition;
  }
  fail(path, "bad comparison \"" + text + "\" (want >V, <V, >=V or <=V with a number V)");
}

AnimationCondition parseAxis(const Json& value, const std::string& path) {
  static constexpr std::pair<std::string_view, AnimationCondition::Heading> kHeadings[] = {
      {"right", AnimationCondition::Heading::Right},
      {"left", AnimationCondition::Heading::Left},
      {"up", AnimationCondition::Heading::Up},
      {"down", AnimationCondition::Heading::Down},
  };
  // A value that is not a string and a word outside the table end in the same error.
  if (value.is_string()) {
    for (const auto& [name, heading] : kHeadings) {
      if (value.get_ref<const std::string&>() != name) continue;
      AnimationCondition condition;
      condition.kind = AnimationCondition::Kind::Axis;
      // Only a label: conditionHolds reads DirX and DirY for this kind and does not look this name
      // up.
      condition.parameter = "axis";
      condition.heading = heading;
      return condition;
    }
  }
  fail(path, "axis must be \"right\", \"left\", \"up\" or \"down\"");
}

std::vector<AnimationCondition> parseConditions(const Json& when, const std::string& path) {
  if (!when.is_object()) fail(path, "must be an object of parameter conditions");
  std::vector<AnimationCondition> conditions;
  for (const auto& item : when.items()) {
    const std::string itemPath = path + "." + item.key();
    if (item.key().empty()) fail(itemPath, "parameter name is empty");
    // The key is reserved for headings, so a parameter that is itself called "axis" cannot be
    // tested by a state.
    if (item.key() == "axis") {
      conditions.push_back(parseAxis(item.value(), itemPath));
    } else if (item.value().is_boolean()) {
      AnimationCondition condition;
      condition.kind = AnimationCondition::Kind::BoolEquals;
      condition.parameter = item.key();
      condition.boolValue = item.value().get<bool>();
      conditions.push_back(std::move(condition));
    } else if (item.value().is_string()) {
      conditions.push_back(parseComparison(item.key(), item.value().get<std::string>(), itemPath));
    } else {
      fail(itemPath, "must be true, false or a comparison string such as \">0\"");
    }
  }
  return conditions;
}

AnimationState parseState(const Json& object, const std::string& path) {
  if (!object.is_object()) fail(path, "must be an object");
  rejectUnknownKeys(object, path, {"name", "when", "frames", "fps", "loop"});
  AnimationState state;
  state.name = requireString(object, "name", path);
  // Without "when" the condition list stays empty and the state holds whatever the parameters are.
  // As update takes the first state that holds, it never chooses one listed after such a state.
  if (auto when = object.find("when"); when != object.end()) state.conditions = parseConditions(*when, path + ".when");

  auto frames = object.find("frames");
  if (frames == object.end()) fail(path, "missing \"frames\"");
  if (!frames->is_array() || frames->empty()) fail(path + ".frames", "must be a non-empty list of frame names");
  for (size_t i = 0; i < frames->size(); ++i) {
    const Json& frame = (*frames)[i];
    if (!frame.is_string() || frame.get_ref<const std::string&>().empty()) {
      fail(path + ".frames[" + std::to_string(i) + "]", "must be a non-empty string");
    }
    state.frames.push_back(frame.get<std::string>());
  }

  auto fps = object.find("fps");
  if (fps == object.end()) fail(path, "missing \"fps\"");
  // frame() multiplies the elapsed time by this rate and needs a result that is not negative to
  // make an index from it.
  if (!fps->is_number() || !(fps->get<double>() > 0.0) || fps->get<double>() > 1000.0) {
    fail(path + ".fps", "must be a number above 0 and at most 1000");
  }
  state.fps = fps->get<float>();

  if (auto loop = object.find("loop"); loop != object.end()) {
    if (!loop->is_boolean()) fail(path + ".loop", "must be true or false");
    state.loop = loop->get<bool>();
  }
  return state;
}

AnimationController parseDocument(const Json& doc) {
  if (!doc.is_object()) fail("", "the document must be an object");
  rejectUnknownKeys(doc, "", {"sheet", "states", "initial"});
  AnimationController controller;
  controller.sheet = requireString(doc, "sheet", "");

  auto states = doc.find("states");
  if (states == doc.end()) fail("", "missing \"states\"");
  if (!states->is_array() || states->empty()) fail("states", "must be a non-empty list of states");
  std::set<std::string, std::less<>> names;
  for (size_t i = 0; i < states->size(); ++i) {
    const std::string path = "states[" + std::to_string(i) + "]";
    AnimationState state = parseState((*states)[i], path);
    // Names must be unique because "initial" is resolved by name: with two alike, state() would
    // return the first, while enterInitial would settle on the last.
    if (!names.insert(state.name).second) fail(path + ".name", "duplicate state name \"" + state.name + "\"");
    controller.states.push_back(std::move(state));
  }

  if (doc.contains("initial")) {
    controller.initial = requireString(doc, "initial", "");
    // This has to wait until every state is read, since "initial" may name any of them.
    if (!controller.state(controller.initial)) fail("initial", "no state is named \"" + controller.initial + "\"");
  } else {
    // The list was checked to be non-empty above, so front() exists.
    controller.initial = controller.states.front().name;
  }
  return controller;
}

// A parameter that was never set reads as 0, so for it "<1" and ">=0" hold while ">0" does not.
float floatParameter(const AnimationFloats& floats, std::string_view name) {
  auto it = floats.find(name);
  return it == floats.end() ? 0.0f : it->second;
}

// An entry in bools wins even when it is false; the fallback is asked only about names missing
// there. A name found in neither map counts as false, so a condition that wants false holds for
// it.
bool boolParameter(const AnimationBools& bools, const AnimationBools* fallback, std::string_view name) {
  if (auto it = bools.find(name); it != bools.end()) return it->second;
  if (!fallback) return false;
  auto it = fallback->find(name);
  return it != fallback->end() && it->second;
}

// For (3, -3) the axes tie, so Right holds and Down does not; for (1, -2) only Down holds.
bool headingHolds(AnimationCondition::Heading heading, float x, float y) {
  // Ties between the axes go to the horizontal one, so exactly one heading holds for any
  // non-zero vector and none for the zero vector.
  const bool horizontal = std::fabs(x) >= std::fabs(y);
  switch (heading) {
    case AnimationCondition::Heading::Right: return horizontal && x > 0.0f;
    case AnimationCondition::Heading::Left: return horizontal && x < 0.0f;
    case AnimationCondition::Heading::Up: return !horizontal && y > 0.0f;
    case AnimationCondition::Heading::Down: return !horizontal && y < 0.0f;
  }
  return false;
}

bool conditionHolds(const AnimationCondition& c, const AnimationFloats& floats, const AnimationBools& bools,
                    const AnimationBools* fallback) {
  switch (c.kind) {
    case AnimationCondition::Kind::BoolEquals: return boolParameter(bools, fallback, c.parameter) == c.boolValue;
    case AnimationCondition::Kind::Greater: return floatParameter(floats, c.parameter) > c.threshold;
    case AnimationCondition::Kind::Less: return floatParameter(floats, c.parameter) < c.threshold;
    case AnimationCondition::Kind::GreaterOrEqual: return floatParameter(floats, c.parameter) >= c.threshold;
    case AnimationCondition::Kind::LessOrEqual: return floatParameter(floats, c.parameter) <= c.threshold;
    case AnimationCondition::Kind::Axis:
      // While both parameters are unset or zero no heading holds, so a state with an axis
      // condition cannot be newly chosen then.
      return headingHolds(c.heading, floatParameter(floats, "DirX"), floatParameter(floats, "DirY"));
  }
  return false;
}

// The conditions are joined by "and": one that fails rules the state out, and an empty list
// passes.
bool stateHolds(const AnimationState& state, const AnimationFloats& floats, const AnimationBools& bools,
                const AnimationBools* fallback) {
  for (const AnimationCondition& c : state.conditions) {
    if (!conditionHolds(c, floats, bools, fallback)) return false;
  }
  return true;
}

}  // namespace

// The result points into states, so it is good only until that vector changes; it is null when no
// name matches exactly.
const AnimationState* AnimationController::state(std::string_view stateName) const {
  for (const AnimationState& s : states) {
    if (s.name == stateName) return &s;
  }
  return nullptr;
}

std::optional<AnimationController> parseAnimationController(std::string_view jsonText, std::string_view fileName,
                                                            std::string& error) {
  std::optional<Json> doc = parseJsonText(jsonText, fileName, error);
  if (!doc) return std::nullopt;
  try {
    return parseDocument(*doc);
  } catch (const JsonFormatError& e) {
    // A fault inside a state reads like "walk.json: states[0].fps: must be a number above 0 and at
    // most 1000"; faults of the whole document have an empty path and leave that part out. Other
    // exception types pass through to the caller.
    error = std::string(fileName) + ": " + (e.path.empty() ? "" : e.path + ": ") + e.what;
    return std::nullopt;
  }
}

std::optional<AnimationController> loadAnimationController(const std::filesystem::path& path, std::string& error) {
  std::optional<std::string> text = readTextFile(path, error);
  if (!text) return std::nullopt;
  return parseAnimationController(*text, path.string(), error);
}

// The pointer is taken from the filled optional, so owned_ must be initialised before controller_,
// and the address holds only while owned_ stays where it is.
AnimationPlayback::AnimationPlayback(AnimationController controller)
    : owned_(std::move(controller)), controller_(&*owned_) {
  enterInitial();
}

// The controller is borrowed, not copied: it must not be null, since enterInitial reads it at
// once, and it must outlive this playback.
AnimationPlayback::AnimationPlayback(const AnimationController* shared) : controller_(shared) { enterInitial(); }

// If no state bears the initial name, which parsing rules out but a controller built by hand may
// allow, current_ is left as it was.
void AnimationPlayback::enterInitial() {
  for (size_t i = 0; i < controller_->states.size(); ++i) {
    if (controller_->states[i].name == controller_->initial) current_ = i;
  }
}

const std::string& AnimationPlayback::update(const AnimationFloats& floats, const AnimationBools& bools,
                                             double deltaSeconds, const AnimationBools* fallback) {
  // When no state's conditions hold, the current one carries on and its time keeps running.
  size_t chosen = current_;
  for (size_t i = 0; i < controller_->states.size(); ++i) {
    // List order is priority: with two states that both hold, the earlier one is taken, even if
    // the later one is playing.
    if (stateHolds(controller_->states[i], floats, bools, fallback)) {
      chosen = i;
      break;
    }
  }
  if (chosen != current_) {
    current_ = chosen;
    // The new state starts on its first frame; this update's delta is not counted towards it.
    elapsed_ = 0.0;
  } else if (deltaSeconds > 0.0) {
    // A zero or negative delta leaves the time alone, so elapsed_ cannot run backwards and give
    // frame() a negative step count.
    elapsed_ += deltaSeconds;
  }
  return frame();
}

// The returned reference is to a string held by the controller or to a static empty one, so it
// must not be kept beyond the controller's life.
const std::string& AnimationPlayback::frame() const {
  // Parsed controllers always have states and frames; one put together by hand might not.
  static const std::string kNoFrame;
  // The empty check also guards the arithmetic below, where a count of 0 would make count - 1 wrap
  // round.
  if (current_ >= controller_->states.size() || controller_->states[current_].frames.empty()) return kNoFrame;
  const AnimationState& state = controller_->states[current_];
  const size_t count = state.frames.size();
  // The small bias keeps sums of 1/60 s steps that land a hair below a frame boundary (0.1 s as
  // six ticks adds up to 0.09999...) from showing the old frame one tick too long.
  const double steps = std::floor(elapsed_ * static_cast<double>(state.fps) + 1e-6);
  size_t index;
  if (state.loop) {
    // With 4 frames at 10 fps, 0.65 s is 6 whole steps, and 6 mod 4 shows index 2. The remainder
    // is taken before the cast, so the step count itself need not fit an integer.
    index = static_cast<size_t>(std::fmod(steps, static_cast<double>(count)));
  } else {
    // A state that does not loop stays on its last frame: the same 6 steps over 4 frames give
    // index 3. Comparing as doubles first means only a count below the last index is ever cast.
    index = steps >= static_cast<double>(count - 1) ? count - 1 : static_cast<size_t>(steps);
  }
  return state.frames[index];
}

// Gives an empty name when the controller has no state at current_, in step with the empty frame
// name from frame().
const std::string& AnimationPlayback::stateName() const {
  static const std::string kNoState;
  return current_ < controller_->states.size() ? controller_->states[current_].name : kNoState;
}

}  // namespace zt
