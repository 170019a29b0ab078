#pragma once
// The device's own high-score table, kept as JSON in the stored settings under "highscoreTable",
// and the board of its best ten rows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class highscoreTable : public zt::Component {
  ZT_COMPONENT(highscoreTable)
 public:
  /// One recorded row.
  struct HighscoreEntry {
    int32_t score;
    std::string name;
  };
  /// The stored record.
  struct Highscores {
    std::vector<HighscoreEntry> highscoreEntryList;
  };

 private:
  zt::Ref<zt::GameObject> entryContainer;
  zt::Ref<zt::GameObject> entryTemplate;
  std::vector<HighscoreEntry> highscoreEntryList;
  std::vector<zt::Ref<zt::GameObject>> highscoreEntryTransformList;

 public:
  int length = 0;  ///< number of stored rows when the on-create hook ran

  /// Appends a row to the stored list (creating the table if needed) and saves; the board and
  /// `length` stay as they are.
  void AddHighscoreEntry(int32_t score, const std::string& name);
  /// The score at place 10, or the last place's when fewer rows are stored.
  int32_t lowestHighscores();
  /// The best stored score; 0 when no table is stored (none is created then).
  int32_t highest();
  /// Lays out one board row from the template under `container`, at the next place of `transformList`.
  void CreateHighscoreEntryTransform(const HighscoreEntry& highscoreEntry, zt::GameObject& container,
                                     std::vector<zt::Ref<zt::GameObject>>& transformList);

  /// Finds the board, creates the stored table if missing, takes `length` and lays out the best ten.
  void onCreate() override;

  /// Forgets the table read from the stored settings (done at every engine boot).
  static void resetStatics();

 private:
  /// Writes the one-row default table, saves at once and keeps the list in `highscoreEntryList`.
  void createStoredTable();
  /// Reads the stored table into the class-wide cache once (later calls find it there); false when
  /// the key does not exist. A stored value that cannot be read is moved aside (with one log line)
  /// and replaced by a new table.
  bool readStoredTable();
};
