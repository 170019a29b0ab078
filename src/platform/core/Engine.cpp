/*
 * Keeps track of which engine is current, looks up and switches scenes, and runs component hooks;
 * the free functions at the end forward game code's calls to the current engine. A scene request
 * is only noted here and is carried out when completeSceneLoad runs, whereas startScene loads at
 * once. The hook runners work through lists gathered beforehand and recheck each component's state
 * just before calling it, because an earlier hook may have changed it.
 */
#include "platform/core/Engine.h"

#include <cstdlib>

#include "platform/core/Log.h"

namespace zt {
namespace fs = std::filesystem;

namespace {
// Not owning; null until an engine is pushed, and Engine::current() aborts in that state.
Engine* currentEngine = nullptr;
}  // namespace

Engine& Engine::current() {
  if (!currentEngine) {
    warn("No engine is running");
    std::abort();
  }
  return *currentEngine;
}

Engine* Engine::currentOrNull() { return currentEngine; }

// Engines nest like a stack linked through previous_, so pops must come in the reverse order of
// pushes. Each engine has one previous_ slot, and pushing it twice would overwrite the outer link.
void Engine::pushCurrent() {
  previous_ = currentEngine;
  currentEngine = this;
}

void Engine::popCurrent() { currentEngine = previous_; }

EngineSystem& Engine::addSystem(std::unique_ptr<EngineSystem> system) {
  systems_.push_back(std::move(system));
  return *systems_.back();
}

int Engine::buildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildScenes_.size(); ++i)
    if (buildScenes_[i] == name) return static_cast<int>(i);
  return -1;
}

void Engine::requestScene(std::string_view name) {
  // A button that names a scene this build does not have must not end the game.
  std::error_code ec;
  // With the error code passed in, a failing file query gives false instead of throwing, and the
  // request is refused like an unknown name.
  if (!fs::is_regular_file(options_.assetDir / "scenes" / (std::string(name) + ".json"), ec)) {
    warn("Scene \"" + std::string(name) + "\" is not in this build");
    return;
  }
  // One slot: a later request before the load replaces this one.
  pendingScene_ = std::string(name);
}

void Engine::requestScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes_.size())) {
    warn("No scene at build position " + std::to_string(buildIndex));
    return;
  }
  requestScene(buildScenes_[static_cast<size_t>(buildIndex)]);
}

std::optional<std::string> Engine::startScene(std::string_view name) {
  std::string error;
  if (!loadSceneNow(std::string(name), &error)) return error;
  return std::nullopt;
}

void Engine::completeSceneLoad() {
  if (!pendingScene_) return;
  std::string name = std::move(*pendingScene_);
  // Emptied before loading, so a request made during the load survives for the next call.
  pendingScene_.reset();
  std::string error;
  if (!loadSceneNow(name, &error)) {
    warn(error);
    sceneError_ = error;
    quit_ = true;
  }
}

void Engine::runCreateHooks(GameObject& root) {
  std::vector<Component*> made;
  root.collectInChildren(made, true);
  for (auto* c : made) {
    if (c->created_) continue;
    // Set before the hook, so a nested or repeated pass over the same tree cannot create a
    // component twice. One destroyed by an earlier hook is marked too, but gets no call.
    c->created_ = true;
    if (c->token_->alive) c->onCreate();
  }
}

void Engine::runStartHooks() {
  // A copy: hooks may add or destroy objects, which rebuilds the world's lists.
  std::vector<Component*> waiting = world_.componentsToStart();
  for (auto* c : waiting) {
    // Components skipped here keep started_ false and remain eligible for a later pass.
    if (c->started_ || !c->created_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->onStart();
  }
  world_.forgetStarted();
}

void Engine::dispatch(TickHook which, void (Component::*hook)()) {
  // A copy: hooks may add or destroy objects, which rebuilds the world's lists.
  std::vector<Component*> ticking = world_.componentsWithHook(which);
  // Checked at each call, so a component disabled by an earlier hook in this pass is skipped.
  for (auto* c : ticking)
    if (c->started_ && c->isActiveAndEnabled()) (c->*hook)();
}

// ---- Services for game code ----------------------------------------------------------------

GameObject* find(std::string_view nameOrPath) { return Engine::current().world().find(nameOrPath); }
GameObject* findWithTag(std::string_view tag) { return Engine::current().world().findWithTag(tag); }
std::vector<GameObject*> findAllWithTag(std::string_view tag) { return Engine::current().world().findAllWithTag(tag); }
GameObject& createObject(std::string name, GameObject* parent) {
  return Engine::current().world().create(std::move(name), parent);
}

void destroy(GameObject& object, float delaySeconds) {
  Engine& e = Engine::current();
  // Zero or negative delays destroy at once; otherwise the due moment is in game time, so 2.5
  // asked at time 10 falls due at 12.5.
  if (delaySeconds <= 0)
    e.world().destroy(object);
  else
    e.world().destroyAt(object, e.clock().time() + delaySeconds);
}

void loadScene(std::string_view name) { Engine::current().requestScene(name); }
void loadScene(int buildIndex) { Engine::current().requestScene(buildIndex); }
int activeSceneIndex() { return Engine::current().activeSceneIndex(); }
double time() { return Engine::current().clock().time(); }
float deltaTime() { return Engine::current().clock().deltaTime(); }
// A constant, so it needs no current engine and ignores the time scale.
float fixedDeltaTime() { return static_cast<float>(GameClock::kStep); }
float timeScale() { return Engine::current().clock().timeScale(); }
void setTimeScale(float scale) { Engine::current().clock().setTimeScale(scale); }
int randomRange(int minInclusive, int maxExclusive) {
  return Engine::current().random().range(minInclusive, maxExclusive);
}
StoredSettings& storedSettings() { return Engine::current().settings(); }
const Input& input() { return Engine::current().input(); }
void quit() { Engine::current().requestQuit(); }
Display* display() { return Engine::current().display(); }

}  // namespace zt
