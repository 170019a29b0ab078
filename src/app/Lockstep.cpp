#include "app/Lockstep.h"

#include <charconv>
#include <csignal>

#include <nlohmann/json.hpp>

#include "app/InputScript.h"
#include "app/TraceWriter.h"
#include "platform/core/Input.h"

namespace {

// "step" runs one frame, "step K" K frames; anything else is not a step line. Returns the count,
// 0 for a line that is not a step, or -1 (with `error` set) for a step with a bad count.
int64_t stepCount(const std::string& line, std::string& error) {
  size_t start = line.find_first_not_of(" \t");
  if (line.compare(start, 4, "step") != 0) return 0;
  size_t after = start + 4;
  if (after < line.size() && line[after] != ' ' && line[after] != '\t') return 0;
  size_t countStart = line.find_first_not_of(" \t", after);
  if (countStart == std::string::npos) return 1;
  size_t countEnd = line.find_last_not_of(" \t") + 1;
  int64_t count = 0;
  auto [p, ec] = std::from_chars(line.data() + countStart, line.data() + countEnd, count);
  if (ec != std::errc() || p != line.data() + countEnd || count < 1) {
    error = "step takes a number of frames, 1 or more";
    return -1;
  }
  return count;
}

}  // namespace

Lockstep::Lockstep(std::istream& in, std::ostream& out) : in_(in), out_(out) { std::signal(SIGPIPE, SIG_IGN); }

Lockstep::~Lockstep() { send(); }

bool Lockstep::beforeFrame(zt::Input& input, std::vector<std::string>* stickNames) {
  if (!out_) return false;
  if (framesLeft_ > 0) {
    --framesLeft_;
    return true;
  }
  std::string line;
  while (std::getline(in_, line)) {
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string error;
    int64_t steps = stepCount(line, error);
    if (steps > 0) {
      framesLeft_ = steps - 1;
      return true;
    }
    if (steps < 0) {
      reportBadLine(error);
      continue;
    }
    auto event = parseInputEvent(line, error);
    if (!event) {
      reportBadLine(error);
      continue;
    }
    if (event->kind == InputEvent::Kind::Quit) return false;
    applyInputEvent(*event, input);
    if (stickNames && event->kind == InputEvent::Kind::Stick) stickNames->push_back(event->name);
  }
  return false;
}

void Lockstep::afterFrame(zt::Engine& engine) {
  appendTraceFrameRecord(pending_, engine);
  pending_.push_back('\n');
  // The records of a "step K" go out together once its last frame has run: the bot waits for all
  // of them anyway, and a write per frame would wake it K times for nothing. A long step's go out
  // whenever a megabyte has gathered, so a "step 99999999999" holds no more than that.
  if (framesLeft_ == 0 || pending_.size() >= kSendAtBytes) send();
}

void Lockstep::logLine(int64_t frame, std::string_view line) {
  appendTraceLogRecord(pending_, frame, line);
  pending_.push_back('\n');
}

void Lockstep::send() {
  // One write for the whole step rather than one through the stream per record; the text keeps
  // its memory for the next step.
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  out_.flush();
  pending_.clear();
}

void Lockstep::reportBadLine(const std::string& what) {
  nlohmann::json record;
  record["error"] = "line " + std::to_string(lineNumber_) + ": " + what;
  pending_ += record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  pending_.push_back('\n');
  send();
}
