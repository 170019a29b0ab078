#pragma once
// The analytics service's local stand-in: named events with one text parameter, appended as JSON
// lines to DATA_DIR/analytics.jsonl:
//   {"time":"2024-05-01 18:30:02","event":"logout","params":{"time_logged_out":"2024-05-01 18:30:02"}}
// Collection can be switched off; events logged while it is off are dropped, as the SDK does.
// Beneath that switch, which the game turns on, the player's own choice holds: with the setting
// "analytics.enabled" "false" nothing is ever recorded. Nor is anything written by a run that
// does not own the data directory (another Zantor holds it).
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace zt {

/// The SDK's predefined name of the sign-in event.
inline constexpr std::string_view kAnalyticsEventLogin = "login";

/// Writes analytics events for one engine.
class Analytics : public EngineSystem {
 public:
  /// Events go to `file` (appended; created when missing) when `recording`; otherwise every event
  /// is dropped whatever the collection switch says.
  explicit Analytics(std::filesystem::path file, bool recording = true);

  /// Turns collection on or off; it is on until switched off, as with the SDK's default.
  void setCollectionEnabled(bool enabled) { enabled_ = enabled; }
  bool collectionEnabled() const { return enabled_; }
  /// Appends one event with one text parameter; does nothing while collection is off or nothing is
  /// recorded. A file that cannot be written costs one log line and the event.
  void logEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue);
  /// The file events are appended to.
  const std::filesystem::path& file() const { return file_; }
  /// Whether events reach the file at all (the player's setting, the data directory's owner).
  bool recording() const { return recording_; }

 private:
  std::filesystem::path file_;
  bool recording_ = true;
  bool enabled_ = true;
};

/// The current engine's analytics (added on first use; events go to its data directory).
Analytics& analytics();

}  // namespace zt
