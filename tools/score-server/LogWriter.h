#pragma once
// The server's log, written off the serving path: lines go into a bounded buffer that a thread of
// its own writes out, so a log nobody reads (a full pipe, a stuck terminal) costs lines, never
// answers. What does not fit is dropped and counted, and the count is written once the output
// moves again.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string_view>
#include <thread>

namespace scoreserver {

class LogWriter {
 public:
  /// Writes to the descriptor `fd`, holding at most `capacity` bytes not yet written.
  explicit LogWriter(int fd, std::size_t capacity = 256 * 1024);
  /// Writes what is held if the output takes it within a second; past that it is given up, so a
  /// stuck output never keeps the program from ending.
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  /// Adds `line` and a line feed; never waits for the output. Safe from any thread.
  void write(std::string_view line);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace scoreserver
