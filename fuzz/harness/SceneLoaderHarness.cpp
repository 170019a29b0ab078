/*
 * Builds the input as a scene in a fresh engine, then checks either the failure's error text or
 * the success's count of roots.
 */
#include <vector>

#include "harness/HarnessEngine.h"
#include "platform/scene/SceneLoader.h"

namespace fuzzing {

std::string fuzzSceneLoader(std::string_view input) {
  HarnessEngine harness;
  zt::Engine& engine = harness.engine;
  std::vector<zt::GameObject*> roots;
  std::string error;
  if (!engine.loader().buildSceneFromText(std::string(input), "fuzz.json", roots, error)) {
    if (error.empty()) return "a failed load gave no error";
    if (error.find('\n') != std::string::npos || error.find('\r') != std::string::npos)
      return "a load error is more than one line: " + error;
    // Failure is all or nothing: roots made before the fault was met must be gone again.
    if (!engine.world().roots().empty()) return "a failed load left objects behind";
    return {};
  }
  if (roots.size() != engine.world().roots().size()) return "a load made other roots than it reported";
  return {};
}

}  // namespace fuzzing
