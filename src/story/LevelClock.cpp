/*
 * Times a level from its first tick in the Game state and, on a clear, adds the time and lives
 * lost to class-wide totals that outlast the scene load. The next clock reads them at start to
 * announce the result, or resets them when a new run begins.
 */
#include "story/LevelClock.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Text.h"
#include "story/GameManagerStoryMode.h"
#include "story/LevelRecords.h"

namespace {
// Every level starts with this many lives.
constexpr int32_t kStartLives = 3;
}  // namespace

void LevelClock::resetStatics() {
  runSeconds = 0;
  runLivesLost = 0;
  clearedLevel = 0;
  clearedMillis = 0;
  bestBefore.reset();
  clearedAtLoad = -1;
}

void LevelClock::describe(zt::Fields& f) {
  f.value("level", level);
  f.ref("cleared", cleared);
}

void LevelClock::onStart() {
  // If the clear happened at load count 4, only a level starting at count 5 continues the run; any
  // load in between makes it 6 and resets the totals.
  bool goesOn = clearedLevel > 0 && zt::Engine::current().sceneLoads() == clearedAtLoad + 1;
  if (!goesOn) {
    resetStatics();
    if (cleared) cleared->setText("");
    return;
  }
  if (!cleared) return;
  std::string line = "LEVEL " + std::to_string(clearedLevel) + " CLEARED  " + level_records::timeText(clearedMillis);
  // An equal time does not count as a new best.
  if (!bestBefore || clearedMillis < *bestBefore)
    line += "  NEW BEST";
  else
    line += "  BEST " + level_records::timeText(*bestBefore);
  cleared->setText(line);
}

void LevelClock::frameTick() {
  // Once set, `start_` stays, so later ready screens do not restart the clock.
  if (start_ || GameManagerStoryMode::gameState != GameManagerStoryMode::GameState::Game) return;
  // Play begins as the first ready screen closes; the line it showed has had its moment.
  start_ = zt::time();
  if (cleared) cleared->setText("");
}

double LevelClock::elapsed() const { return start_ ? zt::time() - *start_ : 0; }

int32_t LevelClock::livesLost() const { return kStartLives - GameManagerStoryMode::lives; }

void LevelClock::levelCleared() {
  // Touching the exit again must not add to the totals twice.
  if (counted_) return;
  counted_ = true;
  double seconds = elapsed();
  auto millis = static_cast<int32_t>(std::lround(seconds * 1000));
  int32_t lost = livesLost();
  bestBefore = level >= 1 ? level_records::record(zt::storedSettings(), level, millis, lost).millis : std::nullopt;
  runSeconds += seconds;
  runLivesLost += lost;
  clearedLevel = level;
  clearedMillis = millis;
  clearedAtLoad = zt::Engine::current().sceneLoads();
}
