/*
 * Fills the level selector's record texts once, at start, from the stored settings; a record set
 * later shows when the component starts again.
 */
#include "screens/LevelBestTimes.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Text.h"
#include "story/LevelRecords.h"

namespace {
constexpr const char* kNotYet = "NOT CLEARED YET";
constexpr zt::Color kQuiet{0.5f, 0.5f, 0.6f, 1};
}  // namespace

// Each half is tested for presence, not value, so zero lives lost still counts as a record. The
// two spaces appear only when a time precedes the lives.
std::string LevelBestTimes::textFor(int level) {
  level_records::Best best = level_records::read(zt::storedSettings(), level);
  std::string out;
  if (best.millis) out = "BEST " + level_records::timeText(*best.millis);
  if (best.livesLost) out += (out.empty() ? "" : "  ") + level_records::livesText(*best.livesLost);
  return out.empty() ? kNotYet : out;
}

void LevelBestTimes::describe(zt::Fields& f) { f.refs("texts", texts); }

void LevelBestTimes::onStart() {
  for (size_t i = 0; i < texts.size(); ++i)
    if (zt::Text* t = texts[i].get()) {
      // Index 0 is level 1; an empty reference is skipped without shifting the later numbers.
      t->setText(textFor(static_cast<int>(i) + 1));
      // A record shines in gold; a level still to be cleared says so quietly.
      if (t->text() == kNotYet) t->color = kQuiet;
    }
}
