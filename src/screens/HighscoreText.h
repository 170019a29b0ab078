#pragma once
// The stored text of the local high-score table (a `highscoreTable::Highscores` record as JSON,
// members in declaration order), read and written without building the record: the table of a
// long-used device holds a hundred thousand rows, and the game needs only their number and the
// best ten, while recording a run adds one row to the end of the text.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "screens/highscoreTable.h"

namespace highscore_text {

/// The places a board shows.
constexpr size_t kBest = 10;

/// What reading a stored text found.
struct Reading {
  /// Rows in the stored list.
  size_t rows = 0;
  /// The best `kBest` rows at most, best first; among equal scores the one recorded first.
  std::vector<highscoreTable::HighscoreEntry> best;
  /// The text this game writes for the same rows, when the stored text is written another way
  /// (other spacing, members in another order, more members); nothing when it is that already.
  std::optional<std::string> rewritten;
};

/// Reads a stored text. On failure returns nothing and sets `problem` to what is wrong with it
/// ("is not valid JSON", "is not a JSON object", "has no ... list", "has a row (N) without ...").
std::optional<Reading> read(const std::string& text, std::string& problem);

/// The text of a record with `rows`, as this game writes it.
std::string write(const std::vector<highscoreTable::HighscoreEntry>& rows);

/// Adds `row` at the end of the list of `text`, a text as this game writes it that holds `count`
/// rows.
void append(std::string& text, size_t count, const highscoreTable::HighscoreEntry& row);

/// Puts a newly recorded `row` among `best` (as `Reading::best` orders them), if it earns a place.
void rank(std::vector<highscoreTable::HighscoreEntry>& best, const highscoreTable::HighscoreEntry& row);

}  // namespace highscore_text
