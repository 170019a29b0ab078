/*
 * Runs a started session's frame loop and passes its result through finish for the exit code.
 */
#include "app/Runner.h"

#include "app/GameLoop.h"
#include "app/GameSession.h"

int runGame(const RunOptions& options) {
  int exitCode = 0;
  auto session = GameSession::start(options, exitCode);
  if (!session) return exitCode;
  return session->finish(runDisplayFrames(session->loop(), session->clock()));
}
