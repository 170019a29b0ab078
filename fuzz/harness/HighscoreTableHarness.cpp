/*
 * Stores the input as the table's text, lets one component load it and add a row, then has a
 * second component load what was written. Both live in one engine and share its stored settings,
 * so the class-wide state is reset between them.
 */
#include "harness/HarnessEngine.h"
#include "platform/data/StoredSettings.h"
#include "screens/highscoreTable.h"

namespace fuzzing {

std::string fuzzHighscoreTable(std::string_view input) {
  HarnessEngine harness;
  zt::Engine& engine = harness.engine;
  zt::storedSettings().setString("highscoreTable", std::string(input));
  zt::GameObject& holder = engine.world().create("Game Manager");
  auto& table = holder.add<highscoreTable>();
  engine.runCreateHooks(holder);
  if (table.length < 1) return "the table has no row, not even the default one";
  const int32_t best = table.highest();
  const int32_t tenth = table.lowestHighscores();
  if (tenth > best) return "the tenth place beats the first";
  // The added score beats the best by one, except at INT32_MAX, where the sum would overflow and a
  // tie is recorded.
  table.AddHighscoreEntry(best == INT32_MAX ? best : best + 1, std::string(input.substr(0, 16)));
  if (table.highest() < best) return "a new best score lowered the best";
  if (!zt::storedSettings().flush()) return "the table could not be saved";
  // What was written reads back as a table: the next run must not find it unusable.
  std::string written = zt::storedSettings().getString("highscoreTable");
  highscoreTable::resetStatics();
  zt::GameObject& next = engine.world().create("Second Table");
  auto& reread = next.add<highscoreTable>();
  engine.runCreateHooks(next);
  // Loading must leave the stored text as it was.
  if (zt::storedSettings().getString("highscoreTable") != written) return "the written table was not readable";
  if (reread.highest() != table.highest()) return "the best score changed on reading back";
  return {};
}

}  // namespace fuzzing
