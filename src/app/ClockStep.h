#pragma once
// How far the game clock goes in one frame: the one thing a frame takes from time. Steps are exact
// fractions of a second (a display's refresh period is 1/144 s, two of them 1/72 s), so a step
// written into a recording and read back is the same number, and so is the double the clock gets.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// A positive step of at most `kMostSeconds`, kept as a reduced fraction of a second.
class ClockStep {
 public:
  /// The longest step: what the game clock takes of a longer stall (GameClock::beginFrame).
  static constexpr double kMostSeconds = 0.25;
  /// The largest denominator a step may have (steps finer than a nanosecond mean nothing).
  static constexpr int64_t kMostParts = 1000000000;

  /// The headless step, one physics tick: 1/60 s.
  ClockStep() = default;
  /// `count` parts of 1/`parts` s, reduced; the caller keeps it within (0, kMostSeconds].
  ClockStep(int64_t count, int64_t parts);

  /// Reads "N/D" (a fraction of a second, "1/144") or a decimal number of seconds ("0.0213", at
  /// most nine decimals). Anything else, a step of 0 or less, or one above kMostSeconds gives
  /// nothing, with `error` saying what is wrong.
  static std::optional<ClockStep> parse(std::string_view text, std::string& error);

  /// The step in seconds: the same double for the same fraction, wherever it was computed.
  double seconds() const { return static_cast<double>(count_) / static_cast<double>(parts_); }
  /// As `parse` reads it: a decimal when the fraction is one ("0.0213"), else "N/D".
  std::string text() const;
  int64_t count() const { return count_; }
  int64_t parts() const { return parts_; }

  friend bool operator==(const ClockStep&, const ClockStep&) = default;

 private:
  int64_t count_ = 1;
  int64_t parts_ = 60;
};
