#include "score-server/ProblemLog.h"

#include <cstdio>

namespace scoreserver {

void ProblemLog::note(const std::string& problem) {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (problem == last_ && now - lastWritten_ < std::chrono::seconds(1)) {
    ++unwritten_;
    return;
  }
  if (unwritten_ > 0) std::fprintf(stderr, "(%ld more requests met: %s)\n", unwritten_, last_.c_str());
  std::fprintf(stderr, "%s\n", problem.c_str());
  last_ = problem;
  lastWritten_ = now;
  unwritten_ = 0;
}

}  // namespace scoreserver
