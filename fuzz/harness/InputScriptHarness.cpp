#include <set>

#include "app/InputScript.h"
#include "harness/FuzzHarness.h"
#include "platform/core/Input.h"

namespace fuzzing {

std::string fuzzInputScript(std::string_view text) {
  std::string error;
  auto script = parseInputScript(std::string(text), "fuzz.txt", error);
  if (!script) {
    if (error.rfind("input script fuzz.txt:", 0) != 0) return "an error does not name the script's line: " + error;
    if (error.find('\n') != std::string::npos) return "an error is more than one line";
    return {};
  }
  // Only the frames that hold events: a script may name frames far in the future.
  std::set<int64_t> frames;
  for (const auto& event : script->events) frames.insert(event.frame);
  for (const auto& change : script->clock) frames.insert(change.frame);
  InputScriptPlayer player(std::move(*script));
  zt::Input held;
  std::vector<std::string> sticks;
  for (int64_t frame : frames) {
    held.beginFrame();
    player.apply(frame, held, &sticks);
    // Every step read is one the game clock takes as it stands.
    ClockStep step = player.clockStep(frame);
    if (!(step.seconds() > 0) || step.seconds() > ClockStep::kMostSeconds) return "a clock step out of range";
  }
  if (!frames.empty() && !player.finishedAfter(*frames.rbegin())) return "events are left after the last frame";
  return {};
}

}  // namespace fuzzing
