#pragma once
// Database problems for the operator, on stderr: while the database is away every request meets
// the same problem, so a line is written when the problem changes and at most once a second
// while it lasts, with how many more requests met it.
#include <chrono>
#include <mutex>
#include <string>

namespace scoreserver {

class ProblemLog {
 public:
  /// Notes one request's problem; writes a line when due.
  void note(const std::string& problem);

 private:
  std::mutex mutex_;
  std::string last_;
  std::chrono::steady_clock::time_point lastWritten_{};
  long unwritten_ = 0;
};

}  // namespace scoreserver
