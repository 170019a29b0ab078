#pragma once
// One run of the game, from its options to its end, a frame at a time. The desktop's loop calls
// `runFrame` until the run is over; the browser, which never lets a program keep a loop of its
// own, calls the same `runFrame` from each animation frame.
#include <chrono>
#include <memory>
#include <optional>

#include "app/RunOptions.h"

namespace zt {
class Engine;
}

/// A run set up and under way.
class GameSession {
 public:
  /// Sets the run up: the input script or the bot, the trace, the data directory, the engine, the
  /// window (unless headless) and the first scene. On failure returns nullptr, with `exitCode` set
  /// and the reason written to stderr as one line.
  static std::unique_ptr<GameSession> start(const RunOptions& options, int& exitCode);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  /// Runs one frame: input from the devices, the script or the bot, then the engine's frame, whose
  /// end records, traces and draws. Returns the exit code once the run is over (the frame limit, a
  /// quit, the bot's end or a scene that fails to load), nothing while it goes on.
  std::optional<int> runFrame();
  /// Writes what the run leaves behind (screenshot, recording, the trace's tail) and takes the run
  /// down. A failure turns a clean `exitCode` into 1; returns the final code.
  int finish(int exitCode);

  /// The run's engine.
  zt::Engine& engine();
  /// Writes out the trace's buffered lines, so a reader of the file sees every frame so far.
  void flushTrace();
  /// The next frame stands for the time from now on: for a frame run out of turn.
  void restartClock() { last_ = std::chrono::steady_clock::now(); }
  /// Play is interrupted in the next frame, as when the window loses focus (the browser's tab was
  /// hidden). Like the window's own events, it does not reach a run that plays a script.
  void interruptNextFrame() { interruptNext_ = true; }

 private:
  struct Parts;
  explicit GameSession(std::unique_ptr<Parts> parts);
  /// The real time the frame stands for: the time since the last frame in a window, else exactly
  /// one tick.
  double frameSeconds();

  std::unique_ptr<Parts> parts_;
  std::chrono::steady_clock::time_point last_;
  bool interruptNext_ = false;
};
