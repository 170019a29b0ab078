#pragma once
// The engine: owns the world, the clock, the sequences, physics, input, stored settings and the
// scene list, and runs the frame in the fixed order below. Game code reaches it through the free
// functions at the end of this header (and the component, object and UI headers). The members
// that build and step the modules above core (physics, scene loading, stored settings) are defined
// at the platform's root, in EngineAssembly.cpp, so that core itself includes no other module.
//
// One frame:
//  1. input for the frame is sampled (by the runner), then the UI system handles it;
//  2. a scene load requested in the previous frame completes;
//  3. on-start hooks of components that have not started;
//  4. zero or more physics ticks (component ticks, body moves, world step, trigger hooks);
//  5. frame ticks;  6. timed sequences whose wait is over resume;
//  7. late frame ticks, after every frame tick and after the timed sequences (a camera following
//     the player sees where the player went this frame), then, only with debug drawing on, the
//     debug-draw hooks;
//  8. objects destroyed in this frame are removed; after a quit was asked for, the systems'
//     last words (`beforeExit`: the web client writes out its requests);
//  9. trace record and rendering (by the runner).
// Ticks, trigger-enter and pointer hooks reach only components that are enabled, on active objects
// and not destroyed; a component that was disabled before it started gets its on-start hook in
// step 3 of the first frame in which it is enabled on an active object.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameClock.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Scheduler.h"
#include "platform/core/World.h"

namespace zt {

class Physics2D;
class StoredSettings;
class SceneLoader;
class Config;
class Display;
class Engine;

/// A part of the platform that joins the frame at fixed points (the UI, audio, the web client).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Frame step 1, after the runner has filled the frame's input.
  virtual void afterInput(Engine& /*engine*/) {}
  /// Frame step 6, before timed sequences resume (web requests complete here).
  virtual void beforeSequences(Engine& /*engine*/) {}
  /// Once, at the end of the frame after which the program ends (a quit was asked for): the last
  /// chance to push out what must leave, such as requests in flight. Must not hold the end up
  /// for more than a few tens of milliseconds.
  virtual void beforeExit(Engine& /*engine*/) {}
};

/// How an engine is set up.
struct EngineOptions {
  /// Where scenes, templates, sprites and sounds are read from.
  std::filesystem::path assetDir = ZANTOR_ASSET_DIR;
  /// Where stored settings and other data live (created if missing).
  std::filesystem::path dataDir;
  /// Where the user's config.json lives. It is read after the data directory's config.json, which
  /// older versions kept there, so a value in this one wins. Empty: only the data directory's.
  std::filesystem::path configDir;
  /// A config.json of the place the game is served from (the browser build's server), read after
  /// the defaults and before the user's files. Empty: none.
  std::filesystem::path siteConfigFile;
  /// The random seed.
  uint64_t seed = 1;
  /// No window and no audio device.
  bool headless = true;
  /// Draw debug wire boxes and markers.
  bool debugDraw = false;
  /// Draw the on-screen sticks from the start, as on a touch screen (screenshots of phone play).
  bool touchScreen = false;
};

/// The engine instance. Exactly one is current at a time (tests make a fresh one per case).
class Engine {
 public:
  /// Registers platform components, then calls `registerGame` for the game's, then resets every
  /// class-wide value and reads the scene list and stored settings.
  Engine(EngineOptions options, const std::function<void(Registry&)>& registerGame);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The current engine.
  static Engine& current();
  static Engine* currentOrNull();

  const EngineOptions& options() const { return options_; }
  World& world() { return world_; }
  GameClock& clock() { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  Registry& registry() { return registry_; }
  Physics2D& physics() { return *physics_; }
  StoredSettings& settings() { return *settings_; }
  SceneLoader& loader() { return *loader_; }
  const Config& config() const { return *config_; }
  /// The window drawn into, or nullptr (headless). The runner sets it after opening one and
  /// clears it before closing it; the engine does not own it.
  Display* display() const { return display_; }
  void setDisplay(Display* display) { display_ = display; }
  /// Adds a system; systems join the frame in the order they were added.
  EngineSystem& addSystem(std::unique_ptr<EngineSystem> system);
  /// The first system of type T, or nullptr.
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  /// The build's scene list (assets/scenes/build.json), in build order.
  const std::vector<std::string>& buildScenes() const { return buildScenes_; }
  /// The build position of a scene name, or -1.
  int buildIndexOf(std::string_view name) const;
  /// Asks for a scene; it loads in step 2 of the next frame. An unknown name logs one line.
  void requestScene(std::string_view name);
  void requestScene(int buildIndex);
  /// The name and build position of the scene loaded last (-1 when it is not in the build list).
  const std::string& activeSceneName() const { return activeName_; }
  int activeSceneIndex() const { return activeIndex_; }
  /// How many scenes have loaded so far (the start scene is the first).
  int64_t sceneLoads() const { return sceneLoads_; }

  /// Loads the start scene at once, before the first frame; returns the error text on failure.
  std::optional<std::string> startScene(std::string_view name);

  /// Runs frame steps 2 to 8 for a frame that lasted `realSeconds` (1/60 in headless runs). The
  /// runner fills `input()` for the frame before calling this.
  void runFrame(double realSeconds = GameClock::kStep);
  /// Frames run so far; the frame being run while inside `runFrame`.
  int64_t frame() const { return frame_; }

  /// Asks the program to end after this frame; the frame ends with the systems' `beforeExit`.
  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }
  /// The error of a requested scene that could not be loaded (the program then ends).
  const std::optional<std::string>& sceneError() const { return sceneError_; }

  /// Called at the end of every frame (step 9: the runner writes the trace and renders here).
  std::function<void()> onFrameEnd;
  /// The run's input recording so far (every frame that has ended), set by the runner while it
  /// records (`--record`); empty otherwise. A recorded score's proof sends it.
  std::function<std::string()> recordingSoFar;

  /// Runs a component's on-create hook now and every new component's under `root` in hierarchy order.
  void runCreateHooks(GameObject& root);

 private:
  /// This engine becomes the current one; the one current before comes back at `popCurrent`.
  void pushCurrent();
  void popCurrent();
  void completeSceneLoad();
  bool loadSceneNow(const std::string& name, std::string* error);
  void runStartHooks();
  void runPhysicsTick();
  void dispatch(TickHook which, void (Component::*hook)());

  EngineOptions options_;
  Engine* previous_ = nullptr;
  Registry registry_;
  World world_;
  GameClock clock_;
  Display* display_ = nullptr;
  Scheduler scheduler_;
  Random random_;
  Input input_;
  std::unique_ptr<Config> config_;
  std::unique_ptr<StoredSettings> settings_;
  std::unique_ptr<Physics2D> physics_;
  std::unique_ptr<SceneLoader> loader_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<std::string> buildScenes_;
  std::optional<std::string> pendingScene_;
  std::string activeName_;
  int activeIndex_ = -1;
  int64_t sceneLoads_ = 0;
  std::optional<std::string> sceneError_;
  int64_t frame_ = 0;
  bool quit_ = false;
  bool exitPrepared_ = false;
};

// ---- Services for game code ----------------------------------------------------------------

/// The first live, active object with this name (or "a/b" path), or nullptr.
GameObject* find(std::string_view nameOrPath);
/// The first live, active object with this tag, or nullptr.
GameObject* findWithTag(std::string_view tag);
/// Every live, active object with this tag, in hierarchy order.
std::vector<GameObject*> findAllWithTag(std::string_view tag);
/// The first component of type T on a live, active object, or nullptr.
template <class T>
T* findComponent() {
  return Engine::current().world().findComponent<T>();
}
/// Every component of type T on live, active objects.
template <class T>
std::vector<T*> findComponents() {
  return Engine::current().world().findComponents<T>();
}
/// A new empty object (its components' on-create hooks run when they are added by the loader).
GameObject& createObject(std::string name, GameObject* parent = nullptr);
/// Destroys an object now (it is removed at the end of the frame) or after `delaySeconds` of game time.
void destroy(GameObject& object, float delaySeconds = 0);
/// Requests a scene by name or build position; it loads at the start of the next frame.
void loadScene(std::string_view name);
void loadScene(int buildIndex);
/// The build position of the scene loaded last.
int activeSceneIndex();
/// Game-clock seconds since start.
double time();
/// Game-clock seconds of this frame.
float deltaTime();
/// Game-clock seconds of one physics tick (the fixed step), what a physics tick advances.
float fixedDeltaTime();
/// The time scale (0 stops game time, 1 runs it).
float timeScale();
void setTimeScale(float scale);
/// A uniform random integer in [minInclusive, maxExclusive) from the seeded generator.
int randomRange(int minInclusive, int maxExclusive);
/// The stored settings.
StoredSettings& storedSettings();
/// This frame's input.
const Input& input();
/// Ends the program after this frame.
void quit();
/// The game's window (full screen, window scale, scale mode), or nullptr in a headless run.
Display* display();

}  // namespace zt
