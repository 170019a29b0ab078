#include "app/Runner.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "GameComponents.h"
#include "app/InputScript.h"
#include "app/TraceWriter.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/SpriteAssets.h"
#include "platform/TextFile.h"
#include "platform/Window.h"

namespace fs = std::filesystem;

namespace {

fs::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "zantor";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "zantor";
  return fs::current_path() / "zantor-data";
}

fs::path assetDir() {
  if (const char* env = std::getenv("ZANTOR_ASSETS"); env && *env) return env;
  return ZANTOR_ASSET_DIR;
}

uint64_t clockSeed() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) & 0x7fffffffffffULL;
}

}  // namespace

int runGame(const RunOptions& options) {
  std::optional<InputScriptPlayer> player;
  std::optional<uint64_t> scriptSeed;
  std::optional<std::string> scriptScene;
  if (options.inputFile) {
    std::string error;
    auto text = zt::readTextFile(*options.inputFile, error);
    if (!text) {
      std::cerr << "zantor: input script " << error << "\n";
      return 2;
    }
    auto script = parseInputScript(*text, *options.inputFile, error);
    if (!script) {
      std::cerr << "zantor: " << error << "\n";
      return 2;
    }
    scriptSeed = script->seed;
    scriptScene = script->scene;
    player.emplace(std::move(*script));
  }

  std::unique_ptr<TraceWriter> trace;
  if (options.traceFile) {
    trace = std::make_unique<TraceWriter>(*options.traceFile);
    if (!trace->ok()) {
      std::cerr << "zantor: cannot write the trace file " << *options.traceFile << "\n";
      return 2;
    }
  }

  zt::EngineOptions engineOptions;
  engineOptions.assetDir = assetDir();
  engineOptions.dataDir = options.dataDir ? fs::path(*options.dataDir) : defaultDataDir();
  engineOptions.seed = options.seed ? *options.seed : scriptSeed ? *scriptSeed : clockSeed();
  engineOptions.headless = options.headless;
  engineOptions.debugDraw = options.debugDraw;
  std::error_code ec;
  fs::create_directories(engineOptions.dataDir, ec);
  if (!fs::is_directory(engineOptions.dataDir)) {
    std::cerr << "zantor: the data directory " << engineOptions.dataDir.string() << " cannot be created\n";
    return 2;
  }

  // Logged lines go to the console and, in order, to the trace.
  zt::Engine* enginePtr = nullptr;
  std::vector<zt::LogSink> sinks;
  sinks.push_back([](std::string_view line) { std::cout << line << '\n'; });
  if (trace)
    sinks.push_back(
        [&trace, &enginePtr](std::string_view line) { trace->logLine(enginePtr ? enginePtr->frame() : 0, line); });
  zt::setLogSinks(std::move(sinks));
  // The sinks refer to this function's locals; they must not outlive it on any way out.
  struct SinkReset {
    ~SinkReset() { zt::setLogSinks({}); }
  } sinkReset;

  auto engine = std::make_unique<zt::Engine>(engineOptions, registerGameComponents);
  enginePtr = engine.get();
  {
    // Bad art stops the start with its one-line error instead of surfacing at the first draw.
    std::string error;
    if (!zt::SpriteAssets::of(*engine).loadSheets(error)) {
      std::cerr << "zantor: " << error << "\n";
      return 2;
    }
  }

  std::unique_ptr<zt::Window> window;
  if (!options.headless) {
    std::string error;
    window = zt::Window::open(error);
    if (!window) {
      std::cerr << "zantor: " << error << " (try --headless)\n";
      return 1;
    }
  }

  std::string scene = options.scene                   ? *options.scene
                      : scriptScene                   ? *scriptScene
                      : engine->buildScenes().empty() ? std::string()
                                                      : engine->buildScenes().front();
  if (scene.empty()) {
    std::cerr << "zantor: no start scene: the scene list is empty\n";
    return 2;
  }
  if (auto error = engine->startScene(scene)) {
    std::cerr << "zantor: " << *error << "\n";
    return 2;
  }

  std::optional<InputRecorder> recorder;
  if (options.recordFile) recorder.emplace(engineOptions.seed, scene);

  engine->onFrameEnd = [&] {
    if (recorder) recorder->capture(engine->frame(), engine->input());
    if (trace) trace->frameRecord(*engine);
    if (window) window->present(*engine);
  };

  int exitCode = 0;
  auto last = std::chrono::steady_clock::now();
  while (true) {
    int64_t frame = engine->frame();
    bool scriptQuit = false;
    if (options.frames && frame >= *options.frames) break;
    zt::Input& input = engine->input();
    input.beginFrame();
    if (window) {
      // With a script the devices only serve the window itself (closing it, full screen).
      zt::Input discard;
      if (!window->pollEvents(player ? discard : input)) engine->requestQuit();
    }
    if (player) {
      std::vector<std::string> sticks;
      scriptQuit = player->apply(frame, input, &sticks);
      for (auto& name : sticks)
        if (!engine->world().find(name)) std::cerr << "input: no object '" << name << "' for stick values\n";
    }
    double real = zt::GameClock::kStep;
    if (window) {
      auto now = std::chrono::steady_clock::now();
      real = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    engine->runFrame(real);
    if (engine->sceneError()) {
      std::cerr << "zantor: " << *engine->sceneError() << "\n";
      exitCode = 1;
      break;
    }
    if (scriptQuit || engine->quitRequested()) {
      if (recorder) recorder->captureQuit(frame);
      break;
    }
  }

  if (options.screenshotFile) {
    std::string error;
    if (!zt::saveScreenshot(*engine, *options.screenshotFile, error)) {
      std::cerr << "zantor: " << error << "\n";
      exitCode = exitCode ? exitCode : 1;
    }
  }
  if (recorder) {
    std::ofstream out(*options.recordFile, std::ios::binary | std::ios::trunc);
    out << recorder->text();
    if (!out) {
      std::cerr << "zantor: cannot write the recording " << *options.recordFile << "\n";
      exitCode = exitCode ? exitCode : 1;
    }
  }
  if (trace) trace->flush();
  engine->onFrameEnd = nullptr;
  window.reset();
  engine.reset();
  return exitCode;
}
