/*
 * Parses the command line, then runs the game unless parsing already settled the exit code.
 */
#include "app/RunOptions.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
  ParsedCommandLine parsed = parseCommandLine(argc, argv);
  if (parsed.exitCode) return *parsed.exitCode;
  return runGame(parsed.options);
}
