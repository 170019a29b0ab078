#pragma once
// The debug log: plain lines, no levels, no prefixes. Beside it, a warning is a line of the same
// log that is also meant for whoever runs the program: the program's own trouble with its files,
// settings and devices (a file it cannot read or save, a value it cannot use, no sound device).
// The game's own messages and the engine's news are plain log lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

/// Writes one line to the debug log. Every line also reaches the trace, when one is written.
void log(std::string_view line);

/// Writes one line to the debug log, as `log` does (the trace records it alike), and hands it to
/// the warning sinks too.
void warn(std::string_view line);

/// Receives every logged line; the engine installs one for the trace and one for the console.
using LogSink = std::function<void(std::string_view line)>;

/// Replaces the set of sinks (an empty list silences the log). Returns the previous list.
std::vector<LogSink> setLogSinks(std::vector<LogSink> sinks);

/// Adds a sink to the current list.
void addLogSink(LogSink sink);

/// Replaces the set of sinks that receive warnings besides the log's. Returns the previous list.
std::vector<LogSink> setWarningSinks(std::vector<LogSink> sinks);

}  // namespace zt
