#pragma once
// A fresh engine per test, with a log capture and a private data directory.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace zt::test {

/// Captures every logged line while alive.
class LogCapture {
 public:
  LogCapture() {
    previous_ = setLogSinks({[this](std::string_view line) { lines.emplace_back(line); }});
  }
  ~LogCapture() { setLogSinks(std::move(previous_)); }
  /// Whether a line equal to `line` was logged.
  bool has(std::string_view line) const {
    for (auto& l : lines)
      if (l == line) return true;
    return false;
  }
  /// How many lines equal `line`.
  int count(std::string_view line) const {
    int n = 0;
    for (auto& l : lines)
      if (l == line) ++n;
    return n;
  }
  std::vector<std::string> lines;

 private:
  std::vector<LogSink> previous_;
};

/// A unique empty directory removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The live, active object named `name`; a missing one fails the test and ends its process.
GameObject& objectNamed(const std::string& name);

/// How many live objects carry this name.
int countNamed(std::string_view name);

/// The asset directory of a fixture set under tests/fixtures.
std::filesystem::path fixtureAssets(const std::string& name);

/// An engine on the given assets with its own temporary data directory.
struct TestEngine {
  explicit TestEngine(std::filesystem::path assets, std::function<void(Registry&)> registerComponents = {},
                      uint64_t seed = 1, bool debugDraw = false);
  /// Loads the start scene; fails the test on a load error.
  void start(const std::string& scene);
  /// Runs `n` headless frames; input events set before the call belong to the first of them.
  void frames(int n);
  /// Runs frames until `done` holds (checked after each frame); returns how many ran, or -1 when
  /// it still does not hold after `limit` frames.
  int framesUntil(const std::function<bool()>& done, int limit = 600);

  LogCapture logs;
  TempDir data;
  std::unique_ptr<Engine> engine;
};

}  // namespace zt::test
