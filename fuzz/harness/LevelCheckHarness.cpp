#include <fstream>

#include "harness/FuzzHarness.h"
#include "harness/QuietLog.h"
#include "level-check/LevelCheck.h"

namespace fuzzing {

std::string fuzzLevelCheck(std::string_view input) {
  QuietLog quiet;
  ScratchDir dir;
  // The level number decides which unlock trigger is right; vary it with the input.
  const auto file = dir.path() / ("level" + std::to_string(1 + input.size() % 6) + ".json");
  std::ofstream(file, std::ios::binary) << input;
  // A short play is enough to reach every part of the checker, and keeps the runs coming quickly.
  constexpr level_check::ReachWindow kShortPlay{30, 150};
  for (const auto& problem : level_check::checkLevel(file, ZANTOR_ASSET_DIR, kShortPlay)) {
    if (problem.empty()) return "an empty problem line";
    if (problem.find('\n') != std::string::npos || problem.find('\r') != std::string::npos)
      return "a problem is more than one line: " + problem;
  }
  return {};
}

}  // namespace fuzzing
