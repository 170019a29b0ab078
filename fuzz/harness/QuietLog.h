#pragma once
// Silences the debug log while alive: a fuzzer runs millions of inputs, most of them logged faults.
#include <vector>

#include "platform/core/Log.h"

namespace fuzzing {

/// Swaps the log's sinks for none, and back.
class QuietLog {
 public:
  QuietLog() : previous_(zt::setLogSinks({})) {}
  ~QuietLog() { zt::setLogSinks(std::move(previous_)); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  std::vector<zt::LogSink> previous_;
};

}  // namespace fuzzing
