#pragma once
// What the command line asks of a run.
#include <cstdint>
#include <optional>
#include <string>

/// The parsed command line.
struct RunOptions {
  bool headless = false;
  std::optional<std::string> scene;           ///< start scene; default: build position 0
  std::optional<int64_t> frames;              ///< stop after this many frames
  std::optional<uint64_t> seed;               ///< random seed; default from the clock
  std::optional<std::string> inputFile;       ///< input script to play instead of the devices
  std::optional<std::string> recordFile;      ///< where to write this run's input as a script
  std::optional<std::string> traceFile;       ///< where to write the trace
  std::optional<std::string> dataDir;         ///< stored settings and other data
  std::optional<std::string> screenshotFile;  ///< PNG of the last frame, written on exit
  bool debugDraw = false;
  bool touchScreen = false;  ///< the on-screen sticks drawn from the start, as on a touch screen
  bool lockstep = false;  ///< input lines from stdin before each frame, its trace record to stdout
  bool verbose = false;   ///< every log line on the terminal, not only the warnings
  /// Every frame is exactly one 1/60 s tick even in a window, as headless (the browser's fixed=1).
  bool fixedStep = false;
  /// Settings the place the game is served from gives (the browser's page writes them), read
  /// after the defaults and before the user's config.json, whose values still win.
  std::optional<std::string> siteConfigFile;
};

/// The outcome of parsing: options to run with, or an exit code (help, version, bad usage).
struct ParsedCommandLine {
  RunOptions options;
  std::optional<int> exitCode;
};

/// Parses argv. Help and version print to stdout and exit 0; a bad option or value prints one
/// line to stderr and exits 2.
ParsedCommandLine parseCommandLine(int argc, char** argv);
