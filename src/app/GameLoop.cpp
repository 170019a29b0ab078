#include "app/GameLoop.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "app/DisplayFrameClock.h"
#include "app/ForcedFrameClock.h"
#include "app/PlaybackFrameClock.h"
#include "platform/core/Engine.h"
#include "platform/video/Window.h"

GameLoop::GameLoop(const RunOptions& options, zt::Engine& engine, zt::Window* window, InputSource& source,
                   std::optional<InputRecorder>& recorder, FrameClock& clock)
    : options_(options), engine_(engine), window_(window), source_(source), recorder_(recorder), clock_(clock) {}

bool GameLoop::displayFrame(double now) {
  clock_.beginDisplayFrame(now);
  // With a script the devices only serve the window itself (closing it, full screen).
  const bool devices = window_ && !source_.player;
  if (window_) {
    zt::Input discard;
    if (devices) engine_.input().beginFrame();
    if (!window_->pollEvents(devices ? engine_.input() : discard)) engine_.requestQuit();
  }
  bool polled = devices;
  while (auto step = clock_.nextFrame(engine_.frame())) {
    if (!gameFrame(*step, polled)) return false;
    polled = false;
  }
  if (window_) window_->present(engine_, clock_.drawAhead());
  return true;
}

bool GameLoop::gameFrame(ClockStep step, bool inputPolled) {
  int64_t frame = engine_.frame();
  if (options_.frames && frame >= *options_.frames) return false;
  zt::Input& input = engine_.input();
  if (!inputPolled) input.beginFrame();
  std::vector<std::string> sticks;
  // A script's quit ends the program the way a closed window or the menu's Quit does.
  if (source_.player && source_.player->apply(frame, input, &sticks)) engine_.requestQuit();
  if (source_.lockstep && !source_.lockstep->beforeFrame(input, &sticks)) {
    // The bot is done before this frame: a replay of the recording ends after the last one run.
    if (recorder_ && frame > 0) recorder_->captureQuit(frame - 1);
    return false;
  }
  for (auto& name : sticks)
    if (!engine_.world().find(name)) std::cerr << "input: no object '" << name << "' for stick values\n";
  step_ = step;
  engine_.runFrame(step.seconds());
  if (engine_.sceneError()) {
    std::cerr << "zantor: " << *engine_.sceneError() << "\n";
    exitCode_ = 1;
    return false;
  }
  if (engine_.quitRequested()) {
    if (recorder_) recorder_->captureQuit(frame);
    return false;
  }
  return true;
}

std::unique_ptr<FrameClock> frameClockFor(zt::Window* window, InputSource& source, std::string& error) {
  InputScriptPlayer* player = source.player ? &*source.player : nullptr;
  StepsByFrame scriptSteps = [player](int64_t frame) { return player ? player->clockStep(frame) : ClockStep(); };
  if (!window) return std::make_unique<HeadlessFrameClock>(scriptSteps);
  if (player) return std::make_unique<PlaybackFrameClock>(scriptSteps, window->refreshRate());
  auto pattern = ForcedFrameClock::fromEnvironment(error);
  if (!error.empty()) return nullptr;
  if (pattern) {
    // The pattern stands in for the display, so the display's own refresh must not hold it back.
    window->setVsync(false);
    return std::make_unique<ForcedFrameClock>(std::move(*pattern));
  }
  return std::make_unique<DisplayFrameClock>(window->refreshRate());
}

int runDisplayFrames(GameLoop& loop, const FrameClock& clock) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); };
  while (loop.displayFrame(seconds(Clock::now()))) {
    double wait = clock.nextDisplayFrameAt() - seconds(Clock::now());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  return loop.exitCode();
}
