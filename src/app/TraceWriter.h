#pragma once
// The trace: JSON Lines, one record per frame after the frame (step 9), and one record per logged
// line in the order logged.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/OutputFile.h"

namespace zt {
class Engine;
}

/// Writes trace records to a file. A write the disk refuses ends the trace after its last whole
/// record; `ok()` turns false and `error()` says why.
class TraceWriter {
 public:
  /// Opens `path` for writing; `ok()` tells whether that worked.
  explicit TraceWriter(const std::string& path);
  bool ok() const { return out_.ok(); }
  const std::string& error() const { return out_.error(); }

  /// {"frame":N,"log":"..."}
  void logLine(int64_t frame, std::string_view line);
  /// {"frame":N,"time":T,"scene":..,"timeScale":S,"run":{..},"actors":[..],"screens":[..],"texts":{..}}
  void frameRecord(zt::Engine& engine);
  /// Writes what is buffered; returns `ok()`.
  bool flush() { return out_.flush(); }

 private:
  zt::LineFile out_;
  std::string line_;  ///< the record being written, kept so its memory is reused
};

/// The record of one logged line, {"frame":N,"log":"..."} (no line feed).
std::string traceLogRecord(int64_t frame, std::string_view line);
/// Appends the record of one logged line to `out` (no line feed).
void appendTraceLogRecord(std::string& out, int64_t frame, std::string_view line);

/// The frame record of `engine`'s current frame as one line of JSON (no line feed).
std::string traceFrameRecord(zt::Engine& engine);
/// Appends the frame record of `engine`'s current frame to `out` (no line feed), so a writer that
/// keeps its text allocates nothing for it.
void appendTraceFrameRecord(std::string& out, zt::Engine& engine);
