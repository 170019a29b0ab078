#pragma once
// Shared pieces of the classic maze tests: the fixture engine, lookups that fail loudly, and a
// stored high-score table written before a scene starts.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "support/TestEngine.h"

namespace maze_test {

/// A fresh engine on the maze fixtures with every game component registered.
struct MazeEngine : zt::test::TestEngine {
  MazeEngine() : TestEngine(zt::test::fixtureAssets("maze"), registerGameComponents) {}

  /// Runs frames until `done` holds (checked after each frame); returns how many ran, or -1
  /// when it still does not hold after `limit` frames.
  int framesUntil(const std::function<bool()>& done, int limit = 600) {
    for (int n = 1; n <= limit; ++n) {
      frames(1);
      if (done()) return n;
    }
    return -1;
  }
};

/// The live object with this name; throws (failing the test) when there is none.
inline zt::GameObject& object(std::string_view name) {
  zt::GameObject* o = zt::find(name);
  if (!o) throw std::runtime_error("no object \"" + std::string(name) + "\"");
  return *o;
}

/// The component of type T on the named object; throws when either is missing.
template <class T>
T& component(std::string_view name) {
  T* c = object(name).get<T>();
  if (!c) throw std::runtime_error("object \"" + std::string(name) + "\" lacks the component");
  return *c;
}

/// How many live objects carry this name.
inline int countNamed(std::string_view name) {
  int n = 0;
  zt::Engine::current().world().forEachObject([&](zt::GameObject& o) { n += o.name() == name; });
  return n;
}

/// Stores a local high-score table with these scores (in this order) before the scene starts.
inline void storeTable(const std::vector<int>& scores) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (size_t i = 0; i < scores.size(); ++i)
    list.push_back({{"score", scores[i]}, {"name", i == 0 ? "default" : "p" + std::to_string(i)}});
  nlohmann::ordered_json doc;
  doc["highscoreEntryList"] = list;
  zt::storedSettings().setString("highscoreTable", doc.dump());
}

}  // namespace maze_test
