/*
 * Latches the player's first contact, then rewrites the summary line every frame from the run's
 * static totals plus whatever the scene's level clock, if there is one, has counted so far.
 */
#include "story/RunSummary.h"

#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "story/LevelClock.h"
#include "story/LevelRecords.h"
#include "story/PlayerContact.h"

void RunSummary::describe(zt::Fields& f) {
  f.ref("screen", screen);
  f.ref("summary", summary);
}

void RunSummary::onTriggerEnter(zt::Collider2D& other) {
  if (!isPlayer(other) || arrived_) return;
  arrived_ = true;
  if (screen) screen->setEnabled(true);
  // Fills the text in at once, so the screen does not first show its old words.
  frameTick();
}

void RunSummary::frameTick() {
  if (!arrived_ || !summary) return;
  const LevelClock* clock = zt::findComponent<LevelClock>();
  // 252.5 seconds reaches the formatter as 252500 milliseconds.
  double seconds = LevelClock::runSeconds + (clock ? clock->elapsed() : 0);
  int32_t lost = LevelClock::runLivesLost + (clock ? clock->livesLost() : 0);
  summary->setText("TIME " + level_records::timeText(static_cast<int32_t>(std::lround(seconds * 1000))) + "   " +
                   level_records::livesText(lost));
}

std::span<const std::string_view> RunSummary::triggerPartners() const { return kPlayerNames; }
