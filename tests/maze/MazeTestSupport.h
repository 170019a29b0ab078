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
#include "support/Lookups.h"
#include "support/TestEngine.h"

namespace maze_test {

/// A fresh engine on the maze fixtures with every game component registered.
struct MazeEngine : zt::test::TestEngine {
  MazeEngine() : TestEngine(zt::test::fixtureAssets("maze"), registerGameComponents) {}
};

using zt::test::component;
using zt::test::countNamed;
using zt::test::object;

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
