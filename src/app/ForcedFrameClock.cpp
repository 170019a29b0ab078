/*
 * Reads a comma-separated pattern of steps from the environment and plays it round and round, one
 * step per display frame.
 */
#include "app/ForcedFrameClock.h"

#include <cstdlib>
#include <string_view>

std::optional<std::vector<ClockStep>> ForcedFrameClock::fromEnvironment(std::string& error) {
  const char* value = std::getenv(kVariable);
  if (!value || !*value) return std::nullopt;
  std::vector<ClockStep> pattern;
  std::string_view rest = value;
  while (true) {
    size_t comma = rest.find(',');
    std::string stepError;
    auto step = ClockStep::parse(rest.substr(0, comma), stepError);
    if (!step) {
      error = std::string(kVariable) + ": " + stepError;
      return std::nullopt;
    }
    pattern.push_back(*step);
    // The last step has no comma after it; a trailing comma leaves an empty step, which parse
    // refuses.
    if (comma == std::string_view::npos) return pattern;
    rest.remove_prefix(comma + 1);
  }
}

void ForcedFrameClock::beginDisplayFrame(double now) {
  last_ = now;
  step_ = pattern_[next_];
  // Wraps around, so the pattern must hold at least one step.
  next_ = (next_ + 1) % pattern_.size();
  due_ = true;
}

std::optional<ClockStep> ForcedFrameClock::nextFrame(int64_t) {
  if (!due_) return std::nullopt;
  due_ = false;
  return step_;
}
