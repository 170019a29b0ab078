#include "screens/highscoreTable.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/Clone.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/StoredSettings.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace {

constexpr const char* kKey = "highscoreTable";
constexpr size_t kBoardRows = 10;

using Entry = highscoreTable::HighscoreEntry;

/// The record as a plain-record JSON serializer writes it: members in declaration order, compact.
/// Rows are joined by hand (a long table is rewritten on every record) around the library's
/// escaping of each name.
std::string toJson(const highscoreTable::Highscores& record) {
  std::string out = "{\"highscoreEntryList\":[";
  bool first = true;
  for (auto& e : record.highscoreEntryList) {
    if (!first) out += ',';
    first = false;
    out += "{\"score\":";
    out += std::to_string(e.score);
    out += ",\"name\":";
    // A name given by a caller may not be valid UTF-8; write a replacement character, never throw.
    out += nlohmann::ordered_json(e.name).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    out += '}';
  }
  out += "]}";
  return out;
}

/// Reads a stored record; on failure returns false with `problem` saying what is wrong.
bool fromJson(const std::string& text, highscoreTable::Highscores& out, std::string& problem) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    problem = "is not valid JSON";
    return false;
  }
  if (!doc.is_object()) {
    problem = "is not a JSON object";
    return false;
  }
  auto list = doc.find("highscoreEntryList");
  if (list == doc.end() || !list->is_array()) {
    problem = "has no \"highscoreEntryList\" list";
    return false;
  }
  out.highscoreEntryList.clear();
  out.highscoreEntryList.reserve(list->size());
  size_t row = 0;
  for (auto& e : *list) {
    ++row;
    auto score = e.is_object() ? e.find("score") : e.end();
    auto name = e.is_object() ? e.find("name") : e.end();
    bool scoreOk =
        e.is_object() && score != e.end() && score->is_number_integer() &&
        (score->is_number_unsigned() ? score->get<uint64_t>() <= INT32_MAX
                                     : score->get<int64_t>() >= INT32_MIN && score->get<int64_t>() <= INT32_MAX);
    if (!scoreOk || name == e.end() || !name->is_string()) {
      problem = "has a row (" + std::to_string(row) + ") without a 32-bit whole \"score\" and a text \"name\"";
      return false;
    }
    out.highscoreEntryList.push_back({static_cast<int32_t>(score->get<int64_t>()), name->get<std::string>()});
  }
  return true;
}

/// Best first; equal scores keep the order they were recorded in.
std::vector<Entry> sortedCopy(const std::vector<Entry>& rows) {
  std::vector<Entry> sorted = rows;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
  return sorted;
}

/// The stored table as last read or written through `highscoreTable`. It is class-wide (the
/// surviving "Game Manager" and a score scene's board share it) and every write updates it, so
/// each answer equals a fresh read of the stored text while that text is parsed only once.
struct Cache {
  bool loaded = false;
  highscoreTable::Highscores stored;  ///< rows in recorded order, as stored
  std::vector<Entry> sorted;          ///< the same rows, best first, earlier first on ties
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
  settings.setString(kKey, toJson(record));
  settings.save();
  highscoreEntryList = record.highscoreEntryList;
  cache_.stored = record;
  cache_.sorted = record.highscoreEntryList;
  cache_.loaded = true;
}

const std::vector<highscoreTable::HighscoreEntry>* highscoreTable::sortedRows() {
  zt::StoredSettings& settings = zt::storedSettings();
  if (!settings.hasKey(kKey)) return nullptr;
  if (cache_.loaded) return &cache_.sorted;
  Highscores record;
  std::string problem;
  bool isText = settings.getInt(kKey, 0) != settings.getInt(kKey, 1);
  if (!isText) problem = "holds a number, not a text";
  if (isText && fromJson(settings.getString(kKey), record, problem)) {
    cache_.sorted = sortedCopy(record.highscoreEntryList);
    cache_.stored = std::move(record);
    cache_.loaded = true;
    return &cache_.sorted;
  }
  // Nothing stored is lost: the unreadable text stays under a key of its own.
  std::string aside = settings.keepAside(kKey);
  zt::log("Stored \"" + std::string(kKey) + "\" " + problem + "; kept as \"" + aside + "\", starting a new table");
  createStoredTable();
  return &cache_.sorted;
}

void highscoreTable::AddHighscoreEntry(int32_t score, const std::string& name) {
  HighscoreEntry entry{score, name};
  zt::StoredSettings& settings = zt::storedSettings();
  if (!settings.hasKey(kKey)) createStoredTable();
  sortedRows();
  cache_.stored.highscoreEntryList.push_back(entry);
  // The newest row goes after every row it does not beat, as a full stable sort would put it.
  auto at = std::upper_bound(cache_.sorted.begin(), cache_.sorted.end(), entry,
                             [](const HighscoreEntry& a, const HighscoreEntry& b) { return a.score > b.score; });
  cache_.sorted.insert(at, entry);
  settings.setString(kKey, toJson(cache_.stored));
  settings.save();
}

int32_t highscoreTable::lowestHighscores() {
  if (!zt::storedSettings().hasKey(kKey)) createStoredTable();
  const auto& rows = *sortedRows();
  if (rows.empty()) return 0;
  return rows.size() >= kBoardRows ? rows[kBoardRows - 1].score : rows.back().score;
}

int32_t highscoreTable::highest() {
  const auto* rows = sortedRows();
  return rows && !rows->empty() ? rows->front().score : 0;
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
  const auto& rows = *sortedRows();
  length = static_cast<int>(rows.size());
  highscoreEntryTransformList.clear();
  if (!entryContainer) return;
  // Copied first: making a row runs create hooks, which could read or write the table.
  std::vector<HighscoreEntry> best(rows.begin(),
                                   rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), kBoardRows)));
  for (auto& entry : best) CreateHighscoreEntryTransform(entry, *entryContainer, highscoreEntryTransformList);
}
