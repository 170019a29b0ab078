#pragma once
// Database and replay problems for the operator: while the database is away every request meets
// the same problem, so a line is written when the problem changes and at most once a second
// while it lasts, with how many more requests met it.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace scoreserver {

class ProblemLog {
 public:
  /// Takes one line; called with the log's lock held, so it must not block (LogWriter::write).
  using Sink = std::function<void(std::string_view line)>;

  /// Notes one request's problem; writes a line when due.
  void note(const std::string& problem);
  /// Where the lines go from now on; until this is called, and with an empty sink, to stderr.
  void writeTo(Sink sink);

 private:
  void emit(const std::string& line);

  std::mutex mutex_;
  Sink sink_;
  std::string last_;
  std::chrono::steady_clock::time_point lastWritten_{};
  long unwritten_ = 0;
};

}  // namespace scoreserver
