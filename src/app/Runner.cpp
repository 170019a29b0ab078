#include "app/Runner.h"

#include "app/GameSession.h"

int runGame(const RunOptions& options) {
  int exitCode = 0;
  auto session = GameSession::start(options, exitCode);
  if (!session) return exitCode;
  std::optional<int> end;
  while (!(end = session->runFrame())) {
  }
  return session->finish(*end);
}
