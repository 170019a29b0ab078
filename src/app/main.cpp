#include <csignal>

#include "app/RunOptions.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
  // A file size limit makes a write fail, which the run reports, instead of killing it mid-line.
  std::signal(SIGXFSZ, SIG_IGN);
  ParsedCommandLine parsed = parseCommandLine(argc, argv);
  if (parsed.exitCode) return *parsed.exitCode;
  return runGame(parsed.options);
}
