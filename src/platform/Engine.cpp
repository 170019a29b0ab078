/*
 * Owns one running game and drives it frame by frame. The constructor registers the components,
 * resets class-wide values and builds the services. A scene request only stores a name; the load
 * happens when a frame reaches that step, before any start hooks. A frame then runs physics ticks,
 * frame hooks, due sequences and late hooks, and removes destroyed objects last. The free
 * functions at the end forward to the current engine, so calling them without one logs a message
 * and aborts.
 */
#include "platform/Engine.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/Physics2D.h"
#include "platform/PlatformComponents.h"
#include "platform/SceneLoader.h"
#include "platform/StoredSettings.h"

namespace zt {
namespace fs = std::filesystem;

namespace {
Engine* currentEngine = nullptr;

// Reads the scene names whose order gives the build positions. An unreadable file, malformed JSON
// or a single entry that is not a string gives an empty list and a log line, never a partial list.
std::vector<std::string> readBuildList(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log("Scene list " + file.string() + " cannot be read; no scene has a build position");
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  std::vector<std::string> out;
  if (doc.is_object() && doc.contains("scenes") && doc["scenes"].is_array()) {
    for (auto& s : doc["scenes"]) {
      if (!s.is_string()) {
        log("Scene list " + file.string() + ": every entry must be a scene name");
        return {};
      }
      out.push_back(s.get<std::string>());
    }
    return out;
  }
  log("Scene list " + file.string() + ": expected {\"scenes\": [names]}");
  return {};
}

fs::path freshTempDataDir() {
  std::string pattern = (fs::temp_directory_path() / "zantor-data-XXXXXX").string();
  // mkdtemp fills in the X characters in place and returns null on failure; the fixed name below
  // is used then, and the constructor creates that directory if needed.
  if (char* made = ::mkdtemp(pattern.data())) return made;
  return fs::temp_directory_path() / "zantor-data";
}
}  // namespace

Engine::Engine(EngineOptions options, const std::function<void(Registry&)>& registerGame)
    : options_(std::move(options)) {
  // Engines can nest: the earlier one is remembered here and put back by the destructor, so they
  // must end in reverse order of construction. Becoming current first lets code called from this
  // constructor use the free functions.
  previous_ = currentEngine;
  currentEngine = this;
  if (options_.dataDir.empty()) options_.dataDir = freshTempDataDir();
  std::error_code ec;
  fs::create_directories(options_.dataDir, ec);

  registerPlatformComponents(registry_);
  if (registerGame) registerGame(registry_);
  // Must follow registerGame, which adds the game's own resets.
  registry_.resetStatics();
  random_.reseed(options_.seed);

  world_.onComponentDestroyed = [](Component& c) { c.onDestroy(); };
  config_ = std::make_unique<Config>(options_.assetDir / "config" / "defaults.json", options_.dataDir / "config.json");
  settings_ = std::make_unique<StoredSettings>(options_.dataDir);
  physics_ = std::make_unique<Physics2D>();
  loader_ = std::make_unique<SceneLoader>(*this, options_.assetDir);
  buildScenes_ = readBuildList(options_.assetDir / "scenes" / "build.json");
  addPlatformSystems(*this);
}

Engine::~Engine() {
  // Members go in reverse order: systems, physics, then the sequences, then the objects.
  world_.onComponentDestroyed = nullptr;
  // Cleared while this engine is still the current one, so a system's destructor can still reach
  // it.
  systems_.clear();
  currentEngine = previous_;
}

Engine& Engine::current() {
  if (!currentEngine) {
    log("No engine is running");
    std::abort();
  }
  return *currentEngine;
}

Engine* Engine::currentOrNull() { return currentEngine; }

// The returned reference stays valid as the list grows, because growth moves only the owning
// pointers.
EngineSystem& Engine::addSystem(std::unique_ptr<EngineSystem> system) {
  systems_.push_back(std::move(system));
  return *systems_.back();
}

// With duplicate names the first position wins. A scene missing from the list can still be loaded
// by name, and its onSceneLoaded hooks then receive -1.
int Engine::buildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildScenes_.size(); ++i)
    if (buildScenes_[i] == name) return static_cast<int>(i);
  return -1;
}

void Engine::requestScene(std::string_view name) {
  // A button that names a scene this build does not have must not end the game.
  std::error_code ec;
  if (!fs::is_regular_file(options_.assetDir / "scenes" / (std::string(name) + ".json"), ec)) {
    log("Scene \"" + std::string(name) + "\" is not in this build");
    return;
  }
  // A later valid request replaces one still waiting; a rejected request leaves it in place.
  pendingScene_ = std::string(name);
}

void Engine::requestScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes_.size())) {
    log("No scene at build position " + std::to_string(buildIndex));
    return;
  }
  requestScene(buildScenes_[static_cast<size_t>(buildIndex)]);
}

// Loads at once instead of waiting for a frame, and returns the error text, or nothing on success.
std::optional<std::string> Engine::startScene(std::string_view name) {
  std::string error;
  if (!loadSceneNow(std::string(name), &error)) return error;
  return std::nullopt;
}

bool Engine::loadSceneNow(const std::string& name, std::string* error) {
  // Everything that does not survive goes first, so references in the new scene cannot reach it.
  world_.removeAllButSurvivors();
  scheduler_.dropDeadOwners();
  std::vector<GameObject*> roots;
  std::string problem;
  if (!loader_->buildScene(name, roots, problem)) {
    if (error) *error = problem;
    return false;
  }
  activeName_ = name;
  activeIndex_ = buildIndexOf(name);
  for (auto* root : roots) runCreateHooks(*root);
  // Collected after the create hooks. Components that survived the load are told about the new
  // scene too, although their onCreate is not repeated.
  std::vector<Component*> all = world_.componentsInOrder();
  for (auto* c : all)
    if (c->token_->alive && c->created_ && c->gameObject().activeInHierarchy())
      c->onSceneLoaded(activeName_, activeIndex_);
  return true;
}

void Engine::completeSceneLoad() {
  if (!pendingScene_) return;
  // Taken out before loading, so a request made by the new scene's own hooks is kept for the next
  // frame instead of being cleared with this one.
  std::string name = std::move(*pendingScene_);
  pendingScene_.reset();
  std::string error;
  if (!loadSceneNow(name, &error)) {
    log(error);
    // The old scene's objects are already gone, so there is nothing to return to: the error is
    // kept and the engine is asked to stop.
    sceneError_ = error;
    quit_ = true;
  }
}

void Engine::runCreateHooks(GameObject& root) {
  std::vector<Component*> made;
  root.collectInChildren(made, true);
  for (auto* c : made) {
    if (c->created_) continue;
    // Set before the call, so a nested pass over the same objects cannot run the hook twice.
    c->created_ = true;
    if (c->token_->alive) c->onCreate();
  }
}

// Starts each component once, in the first frame that finds it created, active and enabled; an
// inactive one is looked at again every frame. Components added later in a frame wait for the next
// pass, and dispatch skips them until then.
void Engine::runStartHooks() {
  std::vector<Component*> all = world_.componentsInOrder();
  for (auto* c : all) {
    if (c->started_ || !c->created_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->onStart();
  }
}

void Engine::dispatch(TickHook which, void (Component::*hook)()) {
  // A copy: hooks may add or destroy objects, which rebuilds the world's lists.
  std::vector<Component*> ticking = world_.componentsWithHook(which);
  for (auto* c : ticking)
    if (c->started_ && c->isActiveAndEnabled()) (c->*hook)();
}

void Engine::runPhysicsTick() {
  clock_.advanceTick();
  dispatch(kPhysicsTickHook, &Component::physicsTick);
  auto contacts = physics_->step(world_);
  for (auto& contact : contacts) {
    Collider2D* a = contact.a.get();
    Collider2D* b = contact.b.get();
    if (!a || !b) continue;
    auto tell = [](Collider2D& self, Collider2D& other) {
      std::vector<Component*> listeners;
      // A copy of the pointers, since a trigger hook may change the object's component list during
      // the loop.
      for (auto& c : self.gameObject().components()) listeners.push_back(c.get());
      for (auto* c : listeners)
        if (c->lifeToken()->alive && c->enabled() && other.lifeToken()->alive) c->onTriggerEnter(other);
    };
    tell(*a, *b);
    // Checked again because the first side's hooks may have destroyed either collider.
    if (a->lifeToken()->alive && b->lifeToken()->alive) tell(*b, *a);
  }
}

void Engine::runFrame(double realSeconds) {
  // Systems may be added while others run (the web client on first use): index, don't iterate.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterInput(*this);
  // Loading comes before the start hooks, so a new scene's active components are started before
  // their first tick in this same frame.
  completeSceneLoad();
  runStartHooks();
  int ticks = clock_.beginFrame(realSeconds);
  for (int i = 0; i < ticks; ++i) runPhysicsTick();
  dispatch(kFrameTickHook, &Component::frameTick);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beforeSequences(*this);
  scheduler_.resumeDue(clock_.time(), frame_);
  dispatch(kLateFrameTickHook, &Component::lateFrameTick);
  // Sequences whose owners died this frame go before the objects are removed.
  scheduler_.dropDeadOwners();
  world_.removeDestroyed(clock_.time());
  settings_->reportWriteFailure();
  if (onFrameEnd) onFrameEnd();
  // Raised last, so everything within one frame sees the same number.
  ++frame_;
}

// ---- Services for game code ----------------------------------------------------------------

GameObject* find(std::string_view nameOrPath) { return Engine::current().world().find(nameOrPath); }
GameObject* findWithTag(std::string_view tag) { return Engine::current().world().findWithTag(tag); }
std::vector<GameObject*> findAllWithTag(std::string_view tag) { return Engine::current().world().findAllWithTag(tag); }
GameObject& createObject(std::string name, GameObject* parent) {
  return Engine::current().world().create(std::move(name), parent);
}

// The delay counts on the game clock: 1.5 seconds asked for at time 10 gives a due time of 11.5.
// Zero or less takes the immediate path.
void destroy(GameObject& object, float delaySeconds) {
  Engine& e = Engine::current();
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
float timeScale() { return Engine::current().clock().timeScale(); }
void setTimeScale(float scale) { Engine::current().clock().setTimeScale(scale); }
int randomRange(int minInclusive, int maxExclusive) {
  return Engine::current().random().range(minInclusive, maxExclusive);
}
StoredSettings& storedSettings() { return Engine::current().settings(); }
const Input& input() { return Engine::current().input(); }
void quit() { Engine::current().requestQuit(); }

}  // namespace zt
