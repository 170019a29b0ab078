#pragma once
// An engine whose data directory holds a config.json written before boot, so settings that only
// a test knows (a loopback port, a user name) are in place when components read them.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

namespace zt::test {

/// A fresh engine over `assets` with the game's components and `settings` as the user's overrides.
struct ConfiguredEngine {
  ConfiguredEngine(std::filesystem::path assets, const nlohmann::json& settings, std::filesystem::path dataDir = {}) {
    options.assetDir = std::move(assets);
    options.dataDir = dataDir.empty() ? data.path() : std::move(dataDir);
    std::filesystem::create_directories(options.dataDir);
    std::ofstream(options.dataDir / "config.json") << settings.dump();
    engine = std::make_unique<Engine>(options, registerGameComponents);
  }
  /// Loads the start scene; fails the test on a load error.
  void start(const std::string& scene) {
    auto error = engine->startScene(scene);
    ASSERT_FALSE(error.has_value()) << *error;
  }
  /// Runs `n` headless frames; input set before the call belongs to the first of them.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine->runFrame();
      engine->input().beginFrame();
    }
  }

  LogCapture logs;
  TempDir data;
  EngineOptions options;
  std::unique_ptr<Engine> engine;
};

}  // namespace zt::test
