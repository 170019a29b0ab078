#include "app/Runner.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "GameComponents.h"
#include "app/AssetSearch.h"
#include "app/InputScript.h"
#include "app/Lockstep.h"
#include "app/TraceWriter.h"
#include "app/UserDirs.h"
#include "app/WindowSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/video/Renderer.h"
#include "platform/render/SpriteAssets.h"
#include "platform/scene/TextFile.h"
#include "platform/video/Window.h"
#include "screens/GameOptions.h"

namespace fs = std::filesystem;

namespace {

uint64_t clockSeed() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) & 0x7fffffffffffULL;
}

// An error that ends the run before its first frame: the line for stderr and the exit code.
struct StartError {
  std::string message;
  int exitCode;
};

// The input script, when the run plays one, with the seed and scene its header names; or the bot
// that plays in lock-step over stdin and stdout.
struct InputSource {
  std::optional<InputScriptPlayer> player;
  std::unique_ptr<Lockstep> lockstep;
  std::optional<uint64_t> seed;
  std::optional<std::string> scene;
};

std::optional<StartError> readInputSource(const RunOptions& options, InputSource& source) {
  if (options.lockstep) source.lockstep = std::make_unique<Lockstep>(std::cin, std::cout);
  if (!options.inputFile) return std::nullopt;
  std::string error;
  auto text = zt::readTextFile(*options.inputFile, error);
  if (!text) return StartError{"input script " + error, 2};
  auto script = parseInputScript(*text, *options.inputFile, error);
  if (!script) return StartError{error, 2};
  source.seed = script->seed;
  source.scene = script->scene;
  source.player.emplace(std::move(*script));
  return std::nullopt;
}

std::optional<StartError> openTrace(const RunOptions& options, std::unique_ptr<TraceWriter>& trace) {
  if (!options.traceFile) return std::nullopt;
  trace = std::make_unique<TraceWriter>(*options.traceFile);
  if (!trace->ok()) return StartError{"cannot write the trace file " + *options.traceFile, 2};
  return std::nullopt;
}

// Opens (creating it when missing) a file the run writes only at its end, so a path that cannot
// be written stops the run before its first frame rather than after its last. A file made only
// for the check is removed again.
std::optional<StartError> checkWritable(const std::optional<std::string>& path, const std::string& what) {
  if (!path) return std::nullopt;
  std::error_code ec;
  bool existed = fs::exists(fs::symlink_status(*path, ec));
  int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return StartError{"cannot write the " + what + " " + *path + " (" + std::strerror(errno) + ")", 2};
  ::close(fd);
  if (!existed) ::unlink(path->c_str());
  return std::nullopt;
}

// The command line's options as the engine takes them; the data directory is made here.
std::optional<StartError> engineOptionsFor(const RunOptions& options, const InputSource& source,
                                           zt::EngineOptions& engineOptions) {
  std::string error;
  auto assets = AssetSearch::forThisProgram().find(error);
  if (!assets) return StartError{error, 1};
  engineOptions.assetDir = *assets;
  // A run given its own data directory takes its configuration from there alone, so a test or a
  // replay does not change with the player's own config.json.
  UserDirs dirs = UserDirs::fromEnvironment();
  engineOptions.dataDir = options.dataDir ? fs::path(*options.dataDir) : dirs.data;
  engineOptions.configDir = options.dataDir ? fs::path() : dirs.config;
  engineOptions.seed = options.seed ? *options.seed : source.seed ? *source.seed : clockSeed();
  engineOptions.headless = options.headless;
  engineOptions.debugDraw = options.debugDraw;
  std::error_code ec;
  fs::create_directories(engineOptions.dataDir, ec);
  if (!fs::is_directory(engineOptions.dataDir))
    return StartError{"the data directory " + engineOptions.dataDir.string() + " cannot be created", 2};
  return std::nullopt;
}

// Logged lines go to the console (in lock-step, as records among the bot's) and, in order, to the
// trace; the sinks are taken down with this.
class LogSinks {
 public:
  LogSinks(TraceWriter* trace, Lockstep* lockstep, zt::Engine* const& engine) {
    std::vector<zt::LogSink> sinks;
    if (lockstep)
      sinks.push_back(
          [lockstep, &engine](std::string_view line) { lockstep->logLine(engine ? engine->frame() : 0, line); });
    else
      sinks.push_back([](std::string_view line) { std::cout << line << '\n'; });
    if (trace)
      sinks.push_back([trace, &engine](std::string_view line) { trace->logLine(engine ? engine->frame() : 0, line); });
    zt::setLogSinks(std::move(sinks));
  }
  ~LogSinks() { zt::setLogSinks({}); }
  LogSinks(const LogSinks&) = delete;
  LogSinks& operator=(const LogSinks&) = delete;
};

// The start scene: the command line's, else the script's, else the build list's first.
std::optional<StartError> startFirstScene(const RunOptions& options, const InputSource& source, zt::Engine& engine,
                                          std::string& scene) {
  scene = options.scene                  ? *options.scene
          : source.scene                 ? *source.scene
          : engine.buildScenes().empty() ? std::string()
                                         : engine.buildScenes().front();
  if (scene.empty()) return StartError{"no start scene: the scene list is empty", 2};
  if (auto error = engine.startScene(scene)) return StartError{*error, 2};
  return std::nullopt;
}

// Runs frames until the frame limit, a quit, the script's or the bot's end or a scene that fails
// to load; returns the exit code so far.
int runFrames(const RunOptions& options, zt::Engine& engine, zt::Window* window, InputSource& source,
              std::optional<InputRecorder>& recorder) {
  auto last = std::chrono::steady_clock::now();
  while (true) {
    int64_t frame = engine.frame();
    if (options.frames && frame >= *options.frames) return 0;
    zt::Input& input = engine.input();
    input.beginFrame();
    if (window) {
      // With a script the devices only serve the window itself (closing it, full screen).
      zt::Input discard;
      if (!window->pollEvents(source.player ? discard : input)) engine.requestQuit();
    }
    std::vector<std::string> sticks;
    // A script's quit ends the program the way a closed window or the menu's Quit does.
    if (source.player && source.player->apply(frame, input, &sticks)) engine.requestQuit();
    if (source.lockstep && !source.lockstep->beforeFrame(input, &sticks)) {
      // The bot is done before this frame: a replay of the recording ends after the last one run.
      if (recorder && frame > 0) recorder->captureQuit(frame - 1);
      return 0;
    }
    for (auto& name : sticks)
      if (!engine.world().find(name)) std::cerr << "input: no object '" << name << "' for stick values\n";
    double real = zt::GameClock::kStep;
    if (window) {
      auto now = std::chrono::steady_clock::now();
      real = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    engine.runFrame(real);
    if (engine.sceneError()) {
      std::cerr << "zantor: " << *engine.sceneError() << "\n";
      return 1;
    }
    if (engine.quitRequested()) {
      if (recorder) recorder->captureQuit(frame);
      return 0;
    }
  }
}

// Writes what the run leaves behind (screenshot, recording, the trace's tail); a failure turns a
// clean exit into 1 and keeps an earlier failure's code.
int finishRun(const RunOptions& options, zt::Engine& engine, const std::optional<InputRecorder>& recorder,
              TraceWriter* trace, int exitCode) {
  if (options.screenshotFile) {
    std::string error;
    if (!zt::saveScreenshot(engine, *options.screenshotFile, error)) {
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
  return exitCode;
}

int failed(const StartError& error) {
  std::cerr << "zantor: " << error.message << "\n";
  return error.exitCode;
}

}  // namespace

int runGame(const RunOptions& options) {
  InputSource source;
  if (auto error = readInputSource(options, source)) return failed(*error);
  std::unique_ptr<TraceWriter> trace;
  if (auto error = openTrace(options, trace)) return failed(*error);
  if (auto error = checkWritable(options.recordFile, "recording")) return failed(*error);
  if (auto error = checkWritable(options.screenshotFile, "screenshot")) return failed(*error);
  zt::EngineOptions engineOptions;
  if (auto error = engineOptionsFor(options, source, engineOptions)) return failed(*error);

  zt::Engine* enginePtr = nullptr;
  LogSinks sinks(trace.get(), source.lockstep.get(), enginePtr);
  auto engine = std::make_unique<zt::Engine>(engineOptions, registerGameComponents);
  enginePtr = engine.get();
  {
    // Bad art stops the start with its one-line error instead of surfacing at the first draw.
    std::string error;
    if (!zt::SpriteAssets::of(*engine).loadSheets(error)) return failed({error, 2});
  }
  GameOptions::startUp();
  std::unique_ptr<zt::Window> window;
  if (!options.headless) {
    std::string error;
    window = zt::Window::open(error);
    if (!window) return failed({error + " (try --headless)", 1});
    if (const zt::SpriteFrame* icon = zt::SpriteAssets::of(*engine).frame("icon", "icon")) window->setIcon(*icon);
    engine->setDisplay(window.get());
  }
  std::optional<WindowSettings> windowSettings;
  if (window) windowSettings.emplace(*window, engine->settings());
  std::string scene;
  if (auto error = startFirstScene(options, source, *engine, scene)) return failed(*error);

  std::optional<InputRecorder> recorder;
  if (options.recordFile) {
    recorder.emplace(engineOptions.seed, scene);
    engine->recordingSoFar = [&recorder] { return recorder->text(); };
  }
  engine->onFrameEnd = [&] {
    if (recorder) recorder->capture(engine->frame(), engine->input());
    if (trace) trace->frameRecord(*engine);
    if (source.lockstep) source.lockstep->afterFrame(*engine);
    if (windowSettings) windowSettings->update();
    if (window) window->present(*engine);
  };
  int exitCode = runFrames(options, *engine, window.get(), source, recorder);
  exitCode = finishRun(options, *engine, recorder, trace.get(), exitCode);
  engine->onFrameEnd = nullptr;
  engine->recordingSoFar = nullptr;
  if (windowSettings) windowSettings->remember();
  windowSettings.reset();
  engine->setDisplay(nullptr);
  window.reset();
  engine.reset();
  return exitCode;
}
