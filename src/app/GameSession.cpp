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
#include "app/RunLog.h"
#include "app/TraceWriter.h"
#include "app/UserDirs.h"
#include "app/WindowSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/data/OutputFile.h"
#include "platform/data/StoredSettings.h"
#include "platform/video/Renderer.h"
#include "platform/render/SpriteAssets.h"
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

std::optional<StartError> readInputSource(const RunOptions& options, InputSource& source) {
  if (options.lockstep) source.lockstep = std::make_unique<Lockstep>(std::cin, std::cout);
  if (!options.inputFile) return std::nullopt;
  std::string error;
  auto text = readInputScriptFile(*options.inputFile, error);
  if (!text) return StartError{error, 2};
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
  if (options.siteConfigFile) engineOptions.siteConfigFile = *options.siteConfigFile;
  engineOptions.seed = options.seed ? *options.seed : source.seed ? *source.seed : clockSeed();
  engineOptions.headless = options.headless;
  engineOptions.debugDraw = options.debugDraw;
  engineOptions.touchScreen = options.touchScreen;
  std::error_code ec;
  fs::create_directories(engineOptions.dataDir, ec);
  std::error_code statusError;
  if (!fs::is_directory(engineOptions.dataDir, statusError)) {
    std::error_code why = ec ? ec : statusError;
    return StartError{"the data directory " + zt::oneLine(engineOptions.dataDir.string()) + " cannot be created" +
                          (why ? " (" + why.message() + ")" : ""),
                      1};
  }
  return std::nullopt;
}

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
  std::string reason;
  if (recorder && !zt::writeWholeFile(*options.recordFile, recorder->text(), reason)) {
    std::cerr << "zantor: cannot write the recording " << *options.recordFile << " (" << reason << ")\n";
    exitCode = exitCode ? exitCode : 1;
  }
  if (trace && !trace->flush()) {
    std::cerr << "zantor: cannot write the trace " << *options.traceFile << " (" << trace->error() << ")\n";
    exitCode = exitCode ? exitCode : 1;
  }
  // The line saying so is logged by the store.
  if (!engine.settings().allSaved()) exitCode = exitCode ? exitCode : 1;
  return exitCode;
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
  std::optional<RunLog> runLog;
  std::unique_ptr<zt::Engine> engine;
  std::unique_ptr<zt::Window> window;
  std::optional<WindowSettings> windowSettings;
  std::unique_ptr<FrameClock> clock;
  std::optional<InputRecorder> recorder;
  std::optional<GameLoop> loop;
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

  p->runLog.emplace(p->trace.get(), p->source.lockstep.get(), p->enginePtr, options.verbose);
  p->engine = std::make_unique<zt::Engine>(p->engineOptions, registerGameComponents);
  zt::Engine& engine = *p->engine;
  p->enginePtr = &engine;
  p->runLog->keepIn(p->engineOptions.dataDir, engine.settings().ownsDataDir());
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

  std::string clockError;
  p->clock = frameClockFor(p->window.get(), p->source, options.fixedStep, clockError);
  if (!p->clock) return stop({clockError, 2});
  Parts& parts = *p;
  if (options.recordFile) {
    p->recorder.emplace(p->engineOptions.seed, scene);
    // What the game sends as the proof of a score it posts.
    engine.recordingSoFar = [&parts] { return parts.recorder->text(); };
  }
  p->loop.emplace(p->options, engine, p->window.get(), p->source, p->recorder, *p->clock);
  engine.onFrameEnd = [&parts] {
    zt::Engine& e = *parts.engine;
    if (parts.recorder) parts.recorder->capture(e.frame(), e.input(), parts.loop->step());
    if (parts.trace) parts.trace->frameRecord(e);
    if (parts.source.lockstep) parts.source.lockstep->afterFrame(e);
    if (parts.windowSettings) parts.windowSettings->update();
  };
  return std::unique_ptr<GameSession>(new GameSession(std::move(p)));
}

GameSession::GameSession(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

GameSession::~GameSession() {
  if (parts_) finish(0);
}

zt::Engine& GameSession::engine() { return *parts_->engine; }

GameLoop& GameSession::loop() { return *parts_->loop; }

const FrameClock& GameSession::clock() const { return *parts_->clock; }

void GameSession::flushTrace() {
  if (parts_ && parts_->trace) parts_->trace->flush();
}

int GameSession::finish(int exitCode) {
  if (!parts_) return exitCode;
  std::unique_ptr<Parts> p = std::move(parts_);
  zt::Engine& engine = *p->engine;
  exitCode = finishRun(p->options, engine, p->recorder, p->trace.get(), exitCode);
  engine.onFrameEnd = nullptr;
  engine.recordingSoFar = nullptr;
  if (p->windowSettings) p->windowSettings->remember();
  p->windowSettings.reset();
  engine.setDisplay(nullptr);
  p->window.reset();
  p->engine.reset();
  p->enginePtr = nullptr;
  return exitCode;
}
