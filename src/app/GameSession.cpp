#include "app/GameSession.h"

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

int failed(const StartError& error) {
  std::cerr << "zantor: " << error.message << "\n";
  return error.exitCode;
}

}  // namespace

/// Everything a run holds, in the order it is set up; taken down in the reverse order.
struct GameSession::Parts {
  RunOptions options;
  InputSource source;
  std::unique_ptr<TraceWriter> trace;
  zt::EngineOptions engineOptions;
  zt::Engine* enginePtr = nullptr;
  std::optional<LogSinks> sinks;
  std::unique_ptr<zt::Engine> engine;
  std::unique_ptr<zt::Window> window;
  std::optional<WindowSettings> windowSettings;
  std::optional<InputRecorder> recorder;
};

std::unique_ptr<GameSession> GameSession::start(const RunOptions& options, int& exitCode) {
  auto p = std::make_unique<Parts>();
  p->options = options;
  auto stop = [&](const StartError& error) {
    exitCode = failed(error);
    return nullptr;
  };
  if (auto error = readInputSource(options, p->source)) return stop(*error);
  if (auto error = openTrace(options, p->trace)) return stop(*error);
  if (auto error = checkWritable(options.recordFile, "recording")) return stop(*error);
  if (auto error = checkWritable(options.screenshotFile, "screenshot")) return stop(*error);
  if (auto error = engineOptionsFor(options, p->source, p->engineOptions)) return stop(*error);

  p->sinks.emplace(p->trace.get(), p->source.lockstep.get(), p->enginePtr);
  p->engine = std::make_unique<zt::Engine>(p->engineOptions, registerGameComponents);
  zt::Engine& engine = *p->engine;
  p->enginePtr = &engine;
  {
    // Bad art stops the start with its one-line error instead of surfacing at the first draw.
    std::string error;
    if (!zt::SpriteAssets::of(engine).loadSheets(error)) return stop({error, 2});
  }
  GameOptions::startUp();
  if (!options.headless) {
    std::string error;
    p->window = zt::Window::open(error);
    if (!p->window) return stop({error + " (try --headless)", 1});
    if (const zt::SpriteFrame* icon = zt::SpriteAssets::of(engine).frame("icon", "icon")) p->window->setIcon(*icon);
    engine.setDisplay(p->window.get());
    p->windowSettings.emplace(*p->window, engine.settings());
  }
  std::string scene;
  if (auto error = startFirstScene(options, p->source, engine, scene)) return stop(*error);

  if (options.recordFile) p->recorder.emplace(p->engineOptions.seed, scene);
  Parts& parts = *p;
  engine.onFrameEnd = [&parts] {
    zt::Engine& e = *parts.engine;
    if (parts.recorder) parts.recorder->capture(e.frame(), e.input());
    if (parts.trace) parts.trace->frameRecord(e);
    if (parts.source.lockstep) parts.source.lockstep->afterFrame(e);
    if (parts.windowSettings) parts.windowSettings->update();
    if (parts.window) parts.window->present(e);
  };
  return std::unique_ptr<GameSession>(new GameSession(std::move(p)));
}

GameSession::GameSession(std::unique_ptr<Parts> parts)
    : parts_(std::move(parts)), last_(std::chrono::steady_clock::now()) {}

GameSession::~GameSession() {
  if (parts_) finish(0);
}

zt::Engine& GameSession::engine() { return *parts_->engine; }

void GameSession::flushTrace() {
  if (parts_ && parts_->trace) parts_->trace->flush();
}

double GameSession::frameSeconds() {
  if (!parts_->window || parts_->options.fixedStep) return zt::GameClock::kStep;
  auto now = std::chrono::steady_clock::now();
  double real = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return real;
}

std::optional<int> GameSession::runFrame() {
  Parts& p = *parts_;
  zt::Engine& engine = *p.engine;
  InputSource& source = p.source;
  int64_t frame = engine.frame();
  if (p.options.frames && frame >= *p.options.frames) return 0;
  zt::Input& input = engine.input();
  input.beginFrame();
  if (p.window) {
    // With a script the devices only serve the window itself (closing it, full screen).
    zt::Input discard;
    if (!p.window->pollEvents(source.player ? discard : input)) engine.requestQuit();
  }
  if (interruptNext_ && !source.player && !source.lockstep) input.interrupt();
  interruptNext_ = false;
  std::vector<std::string> sticks;
  // A script's quit ends the program the way a closed window or the menu's Quit does.
  if (source.player && source.player->apply(frame, input, &sticks)) engine.requestQuit();
  if (source.lockstep && !source.lockstep->beforeFrame(input, &sticks)) {
    // The bot is done before this frame: a replay of the recording ends after the last one run.
    if (p.recorder && frame > 0) p.recorder->captureQuit(frame - 1);
    return 0;
  }
  for (auto& name : sticks)
    if (!engine.world().find(name)) std::cerr << "input: no object '" << name << "' for stick values\n";
  engine.runFrame(frameSeconds());
  if (engine.sceneError()) {
    std::cerr << "zantor: " << *engine.sceneError() << "\n";
    return 1;
  }
  if (engine.quitRequested()) {
    if (p.recorder) p.recorder->captureQuit(frame);
    return 0;
  }
  return std::nullopt;
}

int GameSession::finish(int exitCode) {
  if (!parts_) return exitCode;
  std::unique_ptr<Parts> p = std::move(parts_);
  zt::Engine& engine = *p->engine;
  if (p->options.screenshotFile) {
    std::string error;
    if (!zt::saveScreenshot(engine, *p->options.screenshotFile, error)) {
      std::cerr << "zantor: " << error << "\n";
      exitCode = exitCode ? exitCode : 1;
    }
  }
  if (p->recorder) {
    std::ofstream out(*p->options.recordFile, std::ios::binary | std::ios::trunc);
    out << p->recorder->text();
    if (!out) {
      std::cerr << "zantor: cannot write the recording " << *p->options.recordFile << "\n";
      exitCode = exitCode ? exitCode : 1;
    }
  }
  if (p->trace) p->trace->flush();
  engine.onFrameEnd = nullptr;
  if (p->windowSettings) p->windowSettings->remember();
  p->windowSettings.reset();
  engine.setDisplay(nullptr);
  p->window.reset();
  p->engine.reset();
  p->enginePtr = nullptr;
  return exitCode;
}
