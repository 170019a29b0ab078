/*
 * Passes each line to a process-wide list of sinks in list order, and a warning afterwards to a
 * second list.
 */
#include "platform/core/Log.h"

#include <vector>

namespace zt {
namespace {
std::vector<LogSink>& sinks() {
  // Built on first use, so logging works even during static initialisation.
  static std::vector<LogSink> list;
  return list;
}
std::vector<LogSink>& warningSinks() {
  static std::vector<LogSink> list;
  return list;
}
}  // namespace

void log(std::string_view line) {
  for (auto& sink : sinks()) sink(line);
}

void warn(std::string_view line) {
  log(line);
  for (auto& sink : warningSinks()) sink(line);
}

std::vector<LogSink> setLogSinks(std::vector<LogSink> next) {
  // Moved out before the overwrite, so the caller can reinstall the old sinks later.
  std::vector<LogSink> previous = std::move(sinks());
  sinks() = std::move(next);
  return previous;
}

void addLogSink(LogSink sink) { sinks().push_back(std::move(sink)); }

std::vector<LogSink> setWarningSinks(std::vector<LogSink> next) {
  std::vector<LogSink> previous = std::move(warningSinks());
  warningSinks() = std::move(next);
  return previous;
}

}  // namespace zt
