/*
 * Writes a changed problem at once and a repeated one at most once a second, counting the repeats
 * between.
 */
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
  // The count belongs to last_, so it goes out before last_ is replaced: five repeats within the
  // second give "(5 more requests met: ...)".
  if (unwritten_ > 0) {
    std::string more = "(";
    more.append(std::to_string(unwritten_)).append(" more requests met: ").append(last_).append(")");
    emit(more);
  }
  emit(problem);
  last_ = problem;
  lastWritten_ = now;
  unwritten_ = 0;
}

void ProblemLog::writeTo(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void ProblemLog::emit(const std::string& line) {
  if (sink_)
    sink_(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace scoreserver
