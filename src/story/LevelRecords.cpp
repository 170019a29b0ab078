/*
 * Stores a level's best time and fewest lives lost as two separate settings and formats both for
 * display. A clear is compared with the stored values, and only improvements are written.
 */
#include "story/LevelRecords.h"

#include <cstdio>

#include "platform/data/StoredSettings.h"

namespace level_records {

namespace {
// A level starts with three lives and is cleared with one at least.
constexpr int32_t kMostLivesLost = 2;
}  // namespace

std::string timeKey(int level) { return "LevelBestTime" + std::to_string(level); }

std::string livesKey(int level) { return "LevelFewestLivesLost" + std::to_string(level); }

Best read(zt::StoredSettings& settings, int level) {
  Best b;
  b.millis = settings.intInRange(timeKey(level), 1, INT32_MAX, "a time in milliseconds", "no record");
  b.livesLost = settings.intInRange(livesKey(level), 0, kMostLivesLost, "a count of lives lost", "no record");
  return b;
}

// The two records improve independently, so they may come from different clears. The old values
// are read before any write, which lets the caller compare the new time with them.
Best record(zt::StoredSettings& settings, int level, int32_t millis, int32_t livesLost) {
  Best before = read(settings, level);
  bool better = false;
  // `setInt` stands before `|| better` so that short-circuiting can never skip the write.
  if (!before.millis || millis < *before.millis) better = settings.setInt(timeKey(level), millis) || better;
  if (!before.livesLost || livesLost < *before.livesLost)
    better = settings.setInt(livesKey(level), livesLost) || better;
  if (better) settings.save();
  return before;
}

std::string timeText(int32_t millis) {
  // Rounding comes before the choice of form: 59950 ms becomes 600 tenths and shows as "1:00.0",
  // not "60.0 s".
  int32_t tenths = (millis + 50) / 100;
  char text[32];
  if (tenths < 600)
    std::snprintf(text, sizeof text, "%d.%d s", tenths / 10, tenths % 10);
  else
    std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

std::string livesText(int32_t livesLost) {
  if (livesLost <= 0) return "NO LIVES LOST";
  return std::to_string(livesLost) + (livesLost == 1 ? " LIFE LOST" : " LIVES LOST");
}

}  // namespace level_records
