#pragma once
// Play by program: before each frame the runner takes a bot's input lines up to a "step", after each
// frame it answers with the frame's trace record, so a bot sees every frame before it chooses the
// next input. docs/bots.md documents the protocol.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zt {
class Engine;
class Input;
}  // namespace zt

/// One lock-step conversation: commands read from one stream (standard input in the runner),
/// records written to another (standard output), every record one line of JSON.
class Lockstep {
 public:
  /// Talks over `in` and `out`. A bot that stops reading makes writes fail instead of ending the
  /// process, so the run still ends cleanly and leaves its recording and trace.
  Lockstep(std::istream& in, std::ostream& out);
  /// Sends what is still buffered.
  ~Lockstep();
  Lockstep(const Lockstep&) = delete;
  Lockstep& operator=(const Lockstep&) = delete;

  /// Before a frame: applies the bot's input lines to `input` up to a `step` line; while frames of
  /// an earlier `step K` remain, reads nothing and keeps the held input. Returns false when the run
  /// is to end instead: on `quit`, at the end of the input, or once the bot no longer reads.
  /// `stickNames` receives the names of the stick objects given values (checked by the caller).
  bool beforeFrame(zt::Input& input, std::vector<std::string>* stickNames = nullptr);
  /// After a frame: writes `engine`'s frame record; at the end of a step, or once a long step's
  /// records fill the buffer, flushes them to the bot.
  void afterFrame(zt::Engine& engine);
  /// A logged line, written as the trace writes it ({"frame":N,"log":"..."}).
  void logLine(int64_t frame, std::string_view line);

 private:
  void reportBadLine(const std::string& what);
  /// Writes the records gathered so far to the bot and flushes them.
  void send();

  /// Records gathered beyond this many bytes are sent even in the middle of a step.
  static constexpr size_t kSendAtBytes = size_t{1} << 20;

  std::istream& in_;
  std::ostream& out_;
  int64_t framesLeft_ = 0;  ///< frames still to run of the last `step K`
  int64_t lineNumber_ = 0;  ///< lines read so far, for the error records
  std::string pending_;     ///< records written since the last send, each with its line feed
};
