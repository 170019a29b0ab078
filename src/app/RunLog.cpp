/*
 * Lines logged before keepIn wait in memory. That call replays them into a new file or drops them,
 * and later lines follow the same choice. The sinks capture this object, so they must not outlive
 * it.
 */
#include "app/RunLog.h"

#include <iostream>
#include <system_error>

#include "app/Lockstep.h"
#include "app/TraceWriter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

RunLog::RunLog(TraceWriter* trace, Lockstep* lockstep, zt::Engine* const& engine, bool verbose) {
  std::vector<zt::LogSink> sinks;
  sinks.push_back([this](std::string_view line) { toFile(line); });
  // The engine pointer is read afresh for each line, so lines logged while it is null count as
  // frame 0.
  if (lockstep)
    sinks.push_back(
        [lockstep, &engine](std::string_view line) { lockstep->logLine(engine ? engine->frame() : 0, line); });
  else if (verbose)
    sinks.push_back([](std::string_view line) { std::cout << line << '\n'; });
  if (trace)
    sinks.push_back([trace, &engine](std::string_view line) { trace->logLine(engine ? engine->frame() : 0, line); });
  zt::setLogSinks(std::move(sinks));
  // A verbose run already shows every line, warnings among them, on stdout.
  if (!verbose || lockstep) zt::setWarningSinks({[](std::string_view line) { std::cerr << line << '\n'; }});
}

RunLog::~RunLog() {
  zt::setLogSinks({});
  zt::setWarningSinks({});
  if (file_ && !file_->flush())
    std::cerr << "zantor: cannot write the log " << path_.string() << " (" << file_->error() << ")\n";
}

void RunLog::keepIn(const std::filesystem::path& dataDir, bool owned) {
  // Cleared before the replay, or toFile would append to held_ while the loop walks it.
  holding_ = false;
  if (owned) {
    path_ = dataDir / kLogFileName;
    std::error_code ec;
    // A failed rename, as when no earlier log exists, is ignored.
    std::filesystem::rename(path_, dataDir / (std::string(kLogFileName) + ".old"), ec);
    file_ = std::make_unique<zt::LineFile>(path_);
    for (const std::string& line : held_) toFile(line);
  }
  held_.clear();
  held_.shrink_to_fit();
}

void RunLog::toFile(std::string_view line) {
  if (holding_) {
    held_.emplace_back(line);
  } else if (file_) {
    std::string text(line);
    text += '\n';
    file_->append(text);
  }
}
