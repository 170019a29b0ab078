#include "screens/highscoreTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/Clone.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/StoredSettings.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "screens/HighscoreText.h"

namespace {

constexpr const char* kKey = "highscoreTable";

using Entry = highscoreTable::HighscoreEntry;

/// What the game knows of the stored table as last read or written through `highscoreTable`. It
/// is class-wide (the surviving "Game Manager" and a score scene's board share it) and every write
/// updates it, so each answer equals a fresh read of the stored text while that text is parsed
/// only once: its number of rows and its best ten are all any answer needs.
struct Cache {
  bool loaded = false;
  size_t rows = 0;
  std::vector<Entry> best;  ///< at most ten, best first, earlier first on ties
  /// The text to add the next row to, when the stored one is written otherwise than this game
  /// writes it; nothing when the stored text is that already.
  std::optional<std::string> rewritten;
};
Cache cache_;

void showText(zt::GameObject& row, std::string_view child, std::string text) {
  if (zt::GameObject* o = row.findChild(child))
    if (auto* t = o->get<zt::Text>()) t->setText(std::move(text));
}

}  // namespace

void highscoreTable::resetStatics() { cache_ = Cache{}; }

void highscoreTable::createStoredTable() {
  Highscores record{{HighscoreEntry{0, "default"}}};
  zt::StoredSettings& settings = zt::storedSettings();
  settings.setString(kKey, highscore_text::write(record.highscoreEntryList));
  settings.save();
  highscoreEntryList = record.highscoreEntryList;
  cache_ = Cache{true, record.highscoreEntryList.size(), record.highscoreEntryList, std::nullopt};
}

bool highscoreTable::readStoredTable() {
  zt::StoredSettings& settings = zt::storedSettings();
  if (!settings.hasKey(kKey)) return false;
  if (cache_.loaded) return true;
  std::string problem = "holds a number, not a text";
  if (std::shared_ptr<const std::string> text = settings.sharedString(kKey)) {
    if (std::optional<highscore_text::Reading> reading = highscore_text::read(*text, problem)) {
      cache_ = Cache{true, reading->rows, std::move(reading->best), std::move(reading->rewritten)};
      return true;
    }
  }
  // Nothing stored is lost: the unreadable text stays under a key of its own.
  std::string aside = settings.keepAside(kKey);
  zt::warn("Stored \"" + std::string(kKey) + "\" " + problem + "; kept as \"" + aside + "\", starting a new table");
  createStoredTable();
  return true;
}

void highscoreTable::AddHighscoreEntry(int32_t score, const std::string& name) {
  HighscoreEntry entry{score, name};
  zt::StoredSettings& settings = zt::storedSettings();
  if (!settings.hasKey(kKey)) createStoredTable();
  readStoredTable();
  // The new row goes at the end of the stored list; the text is not made again from all rows.
  std::string text = cache_.rewritten ? std::move(*cache_.rewritten) : settings.getString(kKey);
  cache_.rewritten.reset();
  highscore_text::append(text, cache_.rows, entry);
  ++cache_.rows;
  highscore_text::rank(cache_.best, entry);
  settings.setString(kKey, std::move(text));
  settings.save();
}

int32_t highscoreTable::lowestHighscores() {
  if (!zt::storedSettings().hasKey(kKey)) createStoredTable();
  readStoredTable();
  if (cache_.rows == 0) return 0;
  return cache_.rows >= highscore_text::kBest ? cache_.best[highscore_text::kBest - 1].score : cache_.best.back().score;
}

int32_t highscoreTable::highest() {
  if (!readStoredTable() || cache_.rows == 0) return 0;
  return cache_.best.front().score;
}

void highscoreTable::CreateHighscoreEntryTransform(const HighscoreEntry& highscoreEntry, zt::GameObject& container,
                                                   std::vector<zt::Ref<zt::GameObject>>& transformList) {
  zt::GameObject* templ = entryTemplate.get();
  if (!templ) return;
  zt::GameObject* row = zt::cloneObject(*templ, &container);
  if (!row) return;
  int place = static_cast<int>(transformList.size()) + 1;
  if (auto* rect = row->get<zt::UIRect>()) rect->setAnchoredPosition(zt::Vec2(0, -2.0f * static_cast<float>(place)));
  row->setActive(true);
  showText(*row, "posText", std::to_string(place));
  showText(*row, "scoreText", std::to_string(highscoreEntry.score));
  showText(*row, "nameText", highscoreEntry.name);
  transformList.emplace_back(row);
}

void highscoreTable::onCreate() {
  entryContainer = gameObject().findChild("highscoreEntryContainer");
  entryTemplate = entryContainer ? entryContainer->findChild("highscoreEntryTemplate") : nullptr;
  if (entryTemplate) entryTemplate->setActive(false);
  if (!zt::storedSettings().hasKey(kKey)) createStoredTable();
  readStoredTable();
  length = static_cast<int>(cache_.rows);
  highscoreEntryTransformList.clear();
  if (!entryContainer) return;
  // Copied first: making a row runs create hooks, which could read or write the table.
  std::vector<HighscoreEntry> best = cache_.best;
  for (auto& entry : best) CreateHighscoreEntryTransform(entry, *entryContainer, highscoreEntryTransformList);
}
