#pragma once
// The frames of a run, one display frame at a time: the desktop's loop calls `displayFrame` until
// the run ends and waits between calls as the frame clock says; a browser calls it once per
// animation frame. Each display frame runs the game frames its clock says are due, with their
// steps, then draws once.
#include <memory>
#include <optional>
#include <string>

#include "app/FrameClock.h"
#include "app/InputSource.h"
#include "app/RunOptions.h"

namespace zt {
class Engine;
class Window;
}  // namespace zt

/// Runs game frames until the frame limit, a quit, the script's or the bot's end or a scene that
/// fails to load.
class GameLoop {
 public:
  GameLoop(const RunOptions& options, zt::Engine& engine, zt::Window* window, InputSource& source,
           std::optional<InputRecorder>& recorder, FrameClock& clock);

  /// Runs the display frame beginning at `now` (seconds of a steady clock). Returns false once
  /// the run has ended; `exitCode` then holds its code.
  bool displayFrame(double now);
  /// 0, or 1 after a scene failed to load.
  int exitCode() const { return exitCode_; }
  /// The game-clock step of the game frame running now (what a recording keeps of it).
  ClockStep step() const { return step_; }

 private:
  bool gameFrame(ClockStep step, bool inputPolled);

  const RunOptions& options_;
  zt::Engine& engine_;
  zt::Window* window_;
  InputSource& source_;
  std::optional<InputRecorder>& recorder_;
  FrameClock& clock_;
  ClockStep step_;
  int exitCode_ = 0;
};

/// The clock a run's frames follow: headless, the script's steps (one tick a frame without clock
/// lines); in a window with a script, its steps paced to real time; in a window with the devices,
/// the display's, or the pattern of ForcedFrameClock::kVariable when it is set. Nothing, with
/// `error` set, for a bad pattern.
std::unique_ptr<FrameClock> frameClockFor(zt::Window* window, InputSource& source, std::string& error);

/// Runs display frames until the run ends, waiting before each as long as the clock asks; returns
/// the run's exit code.
int runDisplayFrames(GameLoop& loop, const FrameClock& clock);
