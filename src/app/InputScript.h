#pragma once
// Input scripts: one event per line, "<frame> <kind> ...", played instead of the devices and
// written by --record. The format is documented in docs/input-script.md.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ClockStep.h"
#include "platform/core/Input.h"

/// One scripted event.
struct InputEvent {
  enum class Kind { Axis, Key, Stick, Text, Click, Interrupt, Quit };
  int64_t frame = 0;
  Kind kind = Kind::Key;
  std::string name;    ///< axis name, key name, stick object name or click path
  float x = 0, y = 0;  ///< axis value, or stick values
  std::string text;    ///< typed text
};

/// From `frame` on, every frame advances the game clock by `step` (a "<frame> clock <step>" line).
struct ClockChange {
  int64_t frame = 0;
  ClockStep step;
};

/// A parsed script with the seed and scene a recording was made with, when it says so.
struct InputScript {
  std::vector<InputEvent> events;    ///< in frame order (stable for one frame)
  std::vector<ClockChange> clock;    ///< in frame order, one per frame at most (the last line wins)
  std::optional<uint64_t> seed;      ///< from a "# seed N" line
  std::optional<std::string> scene;  ///< from a "# scene NAME" line
};

/// Parses one event written without its frame number ("axis Horizontal 1", "key Escape", ...); on
/// a malformed event returns nothing and sets `error` to what is wrong. `frame` is left at 0.
std::optional<InputEvent> parseInputEvent(std::string_view line, std::string& error);

/// Parses a script; on a malformed line returns nothing and sets `error` to one line naming it.
std::optional<InputScript> parseInputScript(const std::string& text, const std::string& fileName, std::string& error);

/// The most a script may hold: an hour's recording at 144 Hz is a small part of it.
inline constexpr size_t kMostInputScriptBytes = size_t{64} << 20;
/// The longest line of a script, its line feed not counted.
inline constexpr size_t kMostInputScriptLine = 4096;
/// Reads a script file, stopping at the first line longer than kMostInputScriptLine or once the
/// file holds more than kMostInputScriptBytes (so an endless file such as /dev/zero ends too); on
/// failure returns nothing with `error` one line naming the file.
std::optional<std::string> readInputScriptFile(const std::filesystem::path& path, std::string& error);

/// Puts one event into the frame's input; a quit event is the caller's to act on.
void applyInputEvent(const InputEvent& e, zt::Input& input);

/// Feeds a script's events into the input frame by frame.
class InputScriptPlayer {
 public:
  explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}
  /// Applies the events of `frame`. Returns true when a quit event is among them.
  /// `stickNames` receives the names of the stick objects given values (checked by the caller).
  bool apply(int64_t frame, zt::Input& input, std::vector<std::string>* stickNames = nullptr);
  /// Whether no event is left after `frame`.
  bool finishedAfter(int64_t frame) const;
  /// The game-clock step of `frame`: the last clock line's at or before it, else one tick (1/60 s).
  /// Frames are asked for in order.
  ClockStep clockStep(int64_t frame);
  /// Whether the script holds clock lines (a recording made where frames were not 1/60 s).
  bool hasClock() const { return !script_.clock.empty(); }

 private:
  InputScript script_;
  size_t next_ = 0;
  size_t nextClock_ = 0;
  ClockStep step_;
};

/// Writes a run's input as a script: each frame's changes of held values and its events.
class InputRecorder {
 public:
  InputRecorder(uint64_t seed, const std::string& scene);
  /// Records what `input` holds at the end of `frame`, and the frame's game-clock step where it
  /// differs from the frame before's (1/60 s before the first frame).
  void capture(int64_t frame, const zt::Input& input, ClockStep step = {});
  /// Records that the program ended by a quit request after `frame`.
  void captureQuit(int64_t frame);
  /// The script so far.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, zt::Vec2, std::less<>> sticks_;
  ClockStep step_;
};
