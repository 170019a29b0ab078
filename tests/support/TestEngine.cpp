/*
 * Gives a test an engine with a throwaway data directory and steps it frame by frame. TestEngine
 * declares the directory before the engine, so it exists when the options are filled in and
 * outlives the engine on teardown. countNamed works on Engine::current(), so an engine must exist
 * first.
 */
#include "support/TestEngine.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace zt::test {

TempDir::TempDir() {
  // mkdtemp overwrites the X characters in place, so the pattern must be a mutable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "zantor-test-XXXXXX").string();
  path_ = ::mkdtemp(pattern.data());
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

GameObject& objectNamed(const std::string& name) {
  GameObject* o = find(name);
  if (!o) {
    ADD_FAILURE() << "no object named \"" << name << "\"";
    std::abort();
  }
  return *o;
}

std::filesystem::path fixtureAssets(const std::string& name) {
  return std::filesystem::path(ZANTOR_TEST_FIXTURES) / name;
}

TestEngine::TestEngine(std::filesystem::path assets, std::function<void(Registry&)> registerComponents, uint64_t seed,
                       bool debugDraw) {
  EngineOptions options;
  options.assetDir = std::move(assets);
  options.dataDir = data.path();
  options.seed = seed;
  options.debugDraw = debugDraw;
  engine = std::make_unique<Engine>(options, registerComponents);
}

void TestEngine::start(const std::string& scene) {
  auto error = engine->startScene(scene);
  ASSERT_FALSE(error.has_value()) << *error;
}

int TestEngine::framesUntil(const std::function<bool()>& done, int limit) {
  // The first check comes after a frame, so the smallest success is 1.
  for (int n = 1; n <= limit; ++n) {
    frames(1);
    if (done()) return n;
  }
  return -1;
}

int countNamed(std::string_view name) {
  int n = 0;
  Engine::current().world().forEachObject([&](GameObject& o) { n += o.name() == name && !o.destroyed(); });
  return n;
}

void TestEngine::frames(int n) {
  // Events set before the call (key presses, clicks, text) belong to the first frame run.
  for (int i = 0; i < n; ++i) {
    engine->runFrame();
    engine->input().beginFrame();
  }
}

}  // namespace zt::test
