#pragma once
// Each level's best: its fastest clear, in milliseconds of game time, and the fewest lives lost in a
// clear, stored beside "LevelsUnlocked" under keys of their own ("LevelBestTime3",
// "LevelFewestLivesLost3") and read with the same care (StoredSettings::intInRange).
#include <cstdint>
#include <optional>
#include <string>

namespace zt {
class StoredSettings;
}

namespace level_records {

/// A level's records; empty where it has never been cleared.
struct Best {
  std::optional<int32_t> millis;
  std::optional<int32_t> livesLost;
};

/// The stored-settings keys of level `level` (1 to 6).
std::string timeKey(int level);
std::string livesKey(int level);

/// The level's records. A stored value that is not a time (a whole number of milliseconds above 0)
/// or a count of lives lost (0 to 2: a level starts with three) is kept aside, logged and read as no
/// record.
Best read(zt::StoredSettings& settings, int level);
/// Counts a clear: keeps the faster time and the fewer lives lost, and saves when either improved.
/// Returns the records as they were before.
Best record(zt::StoredSettings& settings, int level, int32_t millis, int32_t livesLost);

/// A time as the screens show it, rounded to tenths: "42.6 s", or "1:02.5" from a minute on.
std::string timeText(int32_t millis);
/// "NO LIVES LOST", "1 LIFE LOST", "2 LIVES LOST".
std::string livesText(int32_t livesLost);

}  // namespace level_records
