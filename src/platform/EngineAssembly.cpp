// The engine's ties to the modules above core: it builds the physics world, the scene loader, the
// stored settings and the configuration, loads scenes through the loader and runs the frame, which
// steps the physics world and reports failed saves. Everything else of the engine is in core/.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/PlatformComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"
#include "platform/data/Config.h"
#include "platform/data/StoredSettings.h"
#include "platform/physics/Physics2D.h"
#include "platform/scene/SceneLoader.h"

namespace zt {
namespace fs = std::filesystem;

namespace {
std::vector<std::string> readBuildList(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    warn("Scene list " + file.string() + " cannot be read; no scene has a build position");
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  if (auto deep = jsonTooDeepAt(text.str())) {
    warn("Scene list " + file.string() + " " + jsonTooDeepText(*deep) + "; no scene has a build position");
    return {};
  }
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  std::vector<std::string> out;
  if (doc.is_object() && doc.contains("scenes") && doc["scenes"].is_array()) {
    for (auto& s : doc["scenes"]) {
      if (!s.is_string()) {
        warn("Scene list " + file.string() + ": every entry must be a scene name");
        return {};
      }
      out.push_back(s.get<std::string>());
    }
    return out;
  }
  warn("Scene list " + file.string() + ": expected {\"scenes\": [names]}");
  return {};
}

fs::path freshTempDataDir() {
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) tmp = "/tmp";  // TMPDIR names no directory
  std::string pattern = (tmp / "zantor-data-XXXXXX").string();
  if (char* made = ::mkdtemp(pattern.data())) return made;
  return tmp / "zantor-data";
}
}  // namespace

Engine::Engine(EngineOptions options, const std::function<void(Registry&)>& registerGame)
    : options_(std::move(options)) {
  pushCurrent();
  if (options_.dataDir.empty()) options_.dataDir = freshTempDataDir();
  std::error_code ec;
  fs::create_directories(options_.dataDir, ec);

  registerPlatformComponents(registry_);
  if (registerGame) registerGame(registry_);
  registry_.resetStatics();
  random_.reseed(options_.seed);

  world_.onComponentDestroyed = [](Component& c) { c.onDestroy(); };
  std::vector<fs::path> userConfig;
  if (!options_.siteConfigFile.empty()) userConfig.push_back(options_.siteConfigFile);
  userConfig.push_back(options_.dataDir / "config.json");
  if (!options_.configDir.empty()) userConfig.push_back(options_.configDir / "config.json");
  config_ = std::make_unique<Config>(options_.assetDir / "config" / "defaults.json", userConfig);
  settings_ = std::make_unique<StoredSettings>(options_.dataDir);
  physics_ = std::make_unique<Physics2D>(world_);
  world_.onContactInterestChanged = [this](GameObject& o) {
    if (physics_) physics_->refilter(o);
  };
  loader_ = std::make_unique<SceneLoader>(*this, options_.assetDir);
  buildScenes_ = readBuildList(options_.assetDir / "scenes" / "build.json");
  addPlatformSystems(*this);
}

Engine::~Engine() {
  // Members go in reverse order: systems, physics, then the sequences, then the objects.
  world_.onComponentDestroyed = nullptr;
  world_.onContactInterestChanged = nullptr;
  systems_.clear();
  popCurrent();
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
  ++sceneLoads_;
  for (auto* root : roots) runCreateHooks(*root);
  std::vector<Component*> all = world_.componentsInOrder();
  for (auto* c : all)
    if (c->token_->alive && c->created_ && c->gameObject().activeInHierarchy())
      c->onSceneLoaded(activeName_, activeIndex_);
  return true;
}

void Engine::runPhysicsTick() {
  clock_.advanceTick();
  dispatch(kPhysicsTickHook, &Component::physicsTick);
  auto contacts = physics_->step(world_);
  for (auto& contact : contacts) {
    Collider2D* a = contact.a.get();
    Collider2D* b = contact.b.get();
    if (!a || !b) continue;
    // Every component of the object hears of the contact, even when one of them destroys the object
    // on hearing it (a sliding rock that also kills): a destroyed object stays until the frame ends,
    // so the contact is told to each component that was alive when the telling began.
    auto tell = [](Collider2D& self, Collider2D& other) {
      std::vector<Component*> listeners;
      for (auto& c : self.gameObject().components())
        if (c->lifeToken()->alive) listeners.push_back(c.get());
      for (auto* c : listeners)
        if (c->enabled() && other.lifeToken()->alive && c->hearsTriggerFrom(other.gameObject()))
          c->onTriggerEnter(other);
    };
    tell(*a, *b);
    if (a->lifeToken()->alive && b->lifeToken()->alive) tell(*b, *a);
  }
}

void Engine::runFrame(double realSeconds) {
  // Systems may be added while others run (the web client on first use): index, don't iterate.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterInput(*this);
  completeSceneLoad();
  runStartHooks();
  int ticks = clock_.beginFrame(realSeconds);
  input_.setInPhysicsTick(true);
  for (int i = 0; i < ticks; ++i) runPhysicsTick();
  input_.setInPhysicsTick(false);
  dispatch(kFrameTickHook, &Component::frameTick);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beforeSequences(*this);
  scheduler_.resumeDue(clock_.time(), frame_);
  dispatch(kLateFrameTickHook, &Component::lateFrameTick);
  if (options_.debugDraw) dispatch(kDebugDrawHook, &Component::onDebugDraw);
  scheduler_.dropDeadOwners();
  world_.removeDestroyed(clock_.time());
  if (quit_ && !exitPrepared_) {
    exitPrepared_ = true;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beforeExit(*this);
  }
  settings_->reportWriteFailure();
  if (onFrameEnd) onFrameEnd();
  input_.endFrame(ticks);
  ++frame_;
}

}  // namespace zt
