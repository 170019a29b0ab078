/*
 * Reads the input as a list response and checks that each row could be written out and read again,
 * and that the outcome agrees with the rows and field beside it.
 */
#include "harness/FuzzHarness.h"
#include "screens/ScoreManager.h"

namespace fuzzing {

std::string fuzzScoreList(std::string_view input) {
  using Outcome = ScoreManager::ListReading::Outcome;
  ScoreManager::ListReading reading = ScoreManager::readList(input);
  for (const auto& row : reading.rows) {
    if (row.name.empty()) return "a row without a name";
    if (row.name.find_first_of("\t\n") != std::string::npos) return "a name holds a separator";
    // A score read from the text reads the same from its decimal form.
    auto again = ScoreManager::Score::parse(row.name, std::to_string(row.score));
    if (!again || again->score != row.score) return "a score does not survive its decimal form";
  }
  if (reading.outcome == Outcome::SingleField && reading.field.empty()) return "an empty single field";
  // Rows may come with BadScore as well as with Rows; any other outcome needs an empty list.
  if (reading.outcome != Outcome::Rows && reading.outcome != Outcome::BadScore && !reading.rows.empty())
    return "rows came with an outcome that reads none";
  return {};
}

}  // namespace fuzzing
