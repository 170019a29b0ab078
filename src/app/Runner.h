#pragma once
// Runs the game from a parsed command line: with a window and the devices, or headless; with an
// input script or a recording; writing a trace and a last-frame screenshot when asked.
#include "app/RunOptions.h"

/// Runs to the end and returns the process exit code.
int runGame(const RunOptions& options);
