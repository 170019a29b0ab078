#pragma once
// One run of the game, from its options to its end. The desktop's loop runs its display frames
// until the run is over (runDisplayFrames); the browser, which never lets a program keep a loop of
// its own, runs one from each animation frame (main.web.cpp). Both through the same GameLoop.
#include <memory>

#include "app/GameLoop.h"
#include "app/RunOptions.h"

namespace zt {
class Engine;
}

/// A run set up and under way.
class GameSession {
 public:
  /// Sets the run up: the input script or the bot, the trace, the data directory and its log, the
  /// engine, the window (unless headless), the first scene and the frame clock. On failure returns
  /// nullptr, with `exitCode` set and the reason written to stderr as one line.
  static std::unique_ptr<GameSession> start(const RunOptions& options, int& exitCode);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  /// The run's frames: a display frame at a time.
  GameLoop& loop();
  /// When its frames are due.
  const FrameClock& clock() const;
  /// Writes what the run leaves behind (screenshot, recording, the trace's tail) and takes the run
  /// down. A failure turns a clean `exitCode` into 1; returns the final code.
  int finish(int exitCode);

  /// The run's engine.
  zt::Engine& engine();
  /// Writes out the trace's buffered lines, so a reader of the file sees every frame so far.
  void flushTrace();

 private:
  struct Parts;
  explicit GameSession(std::unique_ptr<Parts> parts);

  std::unique_ptr<Parts> parts_;
};
