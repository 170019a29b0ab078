#pragma once
// The debug log: plain lines, no levels, no prefixes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

/// Writes one line to the debug log. Every line also reaches the trace, when one is written.
void log(std::string_view line);

/// Receives every logged line; the engine installs one for the trace and one for the console.
using LogSink = std::function<void(std::string_view line)>;

/// Replaces the set of sinks (an empty list silences the log). Returns the previous list.
std::vector<LogSink> setLogSinks(std::vector<LogSink> sinks);

/// Adds a sink to the current list.
void addLogSink(LogSink sink);

}  // namespace zt
