// The local high-score table: the stored JSON text, the sort, the answers it gives, the board of
// the best ten rows, and what it does with a stored value it cannot read.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "screens/highscoreTable.h"
#include "support/TestEngine.h"

namespace {

// Runs the table component in fixture scenes over a temporary data directory and checks it from
// three sides: the JSON text under one settings key, the answers of its methods, and the rows laid
// out in the scene. Stored values are usually put in place before a scene starts, because that is
// when the row count is taken and the board is built. Recording a score later changes the stored
// text and the answers, but the board follows only when a scene is loaded again. The "scores"
// scene has the board, while "tables" has two instances that share one stored list.
constexpr const char* kKey = "highscoreTable";
// The text is compared as a whole string, so key order and the absence of spaces are part of what
// is checked.
constexpr const char* kDefaultTable = R"({"highscoreEntryList":[{"score":0,"name":"default"}]})";

using Rows = std::vector<std::pair<int, std::string>>;

/// The stored form of `rows` (plain names only), built independently of the component.
std::string tableJson(const Rows& rows) {
  // Names go in unescaped, so a quote or backslash in one would break the JSON. An empty list
  // gives {"highscoreEntryList":[]}, and {5, "a"} gives one object with the score first and the
  // name second.
  std::string out = R"({"highscoreEntryList":[)";
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) out += ',';
    out.append(R"({"score":)")
        .append(std::to_string(rows[i].first))
        .append(R"(,"name":")")
        .append(rows[i].second)
        .append(R"("})");
  }
  return out + "]}";
}

/// One laid-out row of a board: its three texts and its anchored height.
struct BoardRow {
  // The place and score stay texts, so a stray zero or blank in a label fails the comparison. The
  // height can be compared exactly because the expected values are small whole numbers.
  std::string place, score, name;
  float y;
  bool operator==(const BoardRow&) const = default;
};

// GoogleTest prints values through this operator, so a failed board comparison shows readable rows
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const BoardRow& r) {
  return os << "{" << r.place << ", " << r.score << ", " << r.name << ", " << r.y << "}";
}

std::vector<BoardRow> board(const std::string& objectName) {
  zt::GameObject* container = zt::find(objectName + "/highscoreEntryContainer");
  std::vector<BoardRow> out;
  for (auto* row : container->children()) {
    // The row template stays in the container as an inactive child. Without this skip it would be
    // read as one more row, with "#" as its place.
    if (row->destroyed() || !row->activeSelf()) continue;
    auto text = [&](const char* child) { return row->findChild(child)->get<zt::Text>()->text(); };
    auto* rect = row->get<zt::UIRect>();
    // Checked here rather than in BoardRow, so that each board comparison also covers the
    // horizontal position.
    EXPECT_EQ(rect->anchoredPosition().x, 0.0f);
    out.push_back({text("posText"), text("scoreText"), text("nameText"), rect->anchoredPosition().y});
  }
  return out;
}

struct Table : ::testing::Test {
  zt::test::TestEngine t{zt::test::fixtureAssets("screens"), registerGameComponents};

  // The default name exists only in the "scores" scene; tests that start "tables" have to pass one
  // of its two object names. The reference belongs to the loaded scene, so it is fetched again
  // after a scene change.
  highscoreTable& table(const std::string& objectName = "Scores Board") {
    return *zt::find(objectName)->get<highscoreTable>();
  }
  /// The stored settings as the next program start would read them from disk.
  zt::StoredSettings onDisk() {
    // The second StoredSettings reads the files and not the engine's memory, so the flush has to
    // come first or a recent change could be missed.
    zt::storedSettings().flush();
    return zt::StoredSettings(t.data.path());
  }
  int logsStartingWith(const std::string& prefix) {
    int n = 0;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test; the result adds 0 or 1.
    for (auto& l : t.logs.lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(Table, FreshDeviceGetsTheDefaultRowSavedAndShown) {
  t.start("scores");
  EXPECT_EQ(zt::storedSettings().getString(kKey), kDefaultTable);
  EXPECT_EQ(onDisk().getString(kKey), kDefaultTable);
  EXPECT_EQ(table().length, 1);
  EXPECT_EQ(table().highest(), 0);
  EXPECT_EQ(table().lowestHighscores(), 0);
  EXPECT_EQ(board("Scores Board"), (std::vector<BoardRow>{{"1", "0", "default", -2}}));
  // The template is inactive, so it takes the lookup that includes inactive objects. Its "#" must
  // survive, which shows that rows are filled in on copies and not on the template.
  zt::GameObject* templ =
      t.engine->world().findIncludingInactive("Scores Board/highscoreEntryContainer/highscoreEntryTemplate");
  EXPECT_FALSE(templ->activeSelf());
  EXPECT_EQ(templ->findChild("posText")->get<zt::Text>()->text(), "#");
}

TEST_F(Table, RecordingAppendsOneRowAndSavesButLeavesBoardAndLength) {
  t.start("scores");
  // Two rows are added after the board was built from one. The length and the board keep that
  // first state, while highest() moves to 70; the quote in the second name checks that the writer
  // escapes it.
  table().AddHighscoreEntry(50, "bob");
  table().AddHighscoreEntry(70, "al\"ice");
  const std::string expected =
      R"({"highscoreEntryList":[{"score":0,"name":"default"},{"score":50,"name":"bob"},{"score":70,"name":"al\"ice"}]})";
  EXPECT_EQ(zt::storedSettings().getString(kKey), expected);
  EXPECT_EQ(onDisk().getString(kKey), expected);
  EXPECT_EQ(table().length, 1);
  EXPECT_EQ(board("Scores Board"), (std::vector<BoardRow>{{"1", "0", "default", -2}}));
  EXPECT_EQ(table().highest(), 70);
  EXPECT_EQ(table().lowestHighscores(), 0);
}

TEST_F(Table, MissingKeyHighestAnswersZeroWithoutCreatingAndRecordingCreatesIt) {
  t.start("tables");
  // Deleted after the start, because starting the scene with no stored table would write the
  // default one. Asking for the highest score then has to leave the key absent, and only recording
  // brings back the default row, followed by the new one.
  zt::storedSettings().deleteKey(kKey);
  EXPECT_EQ(table("Game Manager").highest(), 0);
  EXPECT_FALSE(zt::storedSettings().hasKey(kKey));
  table("Game Manager").AddHighscoreEntry(12, "amy");
  EXPECT_EQ(zt::storedSettings().getString(kKey), tableJson({{0, "default"}, {12, "amy"}}));
  EXPECT_EQ(table("Second Table").highest(), 12);
}

TEST_F(Table, BestFirstEarlierFirstOnTiesTopTenOnly) {
  // Three scores of 50 and three of 30 show that ties keep recording order. Twelve rows leave two
  // off the board: k with 5 and the default row with 0.
  const Rows recorded = {{0, "default"}, {30, "a"}, {50, "b"}, {30, "c"}, {70, "d"}, {50, "e"},
                         {10, "f"},      {90, "g"}, {30, "h"}, {20, "i"}, {50, "j"}, {5, "k"}};
  const std::string stored = tableJson(recorded);
  zt::storedSettings().setString(kKey, stored);
  t.start("scores");
  EXPECT_EQ(table().length, 12);
  EXPECT_EQ(table().highest(), 90);
  EXPECT_EQ(table().lowestHighscores(), 10);  // place 10, not the last row
  EXPECT_EQ(board("Scores Board"), (std::vector<BoardRow>{{"1", "90", "g", -2},
                                                          {"2", "70", "d", -4},
                                                          {"3", "50", "b", -6},
                                                          {"4", "50", "e", -8},
                                                          {"5", "50", "j", -10},
                                                          {"6", "30", "a", -12},
                                                          {"7", "30", "c", -14},
                                                          {"8", "30", "h", -16},
                                                          {"9", "20", "i", -18},
                                                          {"10", "10", "f", -20}}));
  EXPECT_EQ(zt::storedSettings().getString(kKey), stored);  // sorting never touches the stored list
}

TEST_F(Table, LowestIsTheLastRowBelowTenAndPlaceTenFromThereOn) {
  struct Case {
    int rows;
    int lowest;
  };
  // One row gives 10. Three rows are stored as 100, 90, 80, so the last is 80. Ten rows run from
  // 10 to 100 and place ten holds 10; with eleven, up to 110, the 10 drops to place eleven and the
  // answer becomes 20.
  for (Case c : {Case{1, 10}, Case{3, 80}, Case{10, 10}, Case{11, 20}}) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows");
    // A new engine for each case brings its own data directory, so no table is carried over from
    // the case before.
    zt::test::TestEngine e{zt::test::fixtureAssets("screens"), registerGameComponents};
    Rows rows;
    for (int i = 0; i < c.rows; ++i) rows.push_back({10 * (c.rows == 3 ? 10 - i : i + 1), "p" + std::to_string(i)});
    zt::storedSettings().setString(kKey, tableJson(rows));
    e.start("tables");
    EXPECT_EQ(zt::find("Game Manager")->get<highscoreTable>()->length, c.rows);
    EXPECT_EQ(zt::find("Game Manager")->get<highscoreTable>()->lowestHighscores(), c.lowest);
  }
}

TEST_F(Table, EveryInstanceSeesWhatAnotherRecorded) {
  t.start("tables");
  table("Game Manager").AddHighscoreEntry(500, "x");
  EXPECT_EQ(table("Second Table").highest(), 500);
  // The two scores of 500 are recorded through different instances, so their order on the board
  // also shows that both append to the same list.
  table("Second Table").AddHighscoreEntry(900, "y");
  table("Second Table").AddHighscoreEntry(500, "z");
  EXPECT_EQ(table("Game Manager").highest(), 900);
  zt::loadScene("scores");
  t.frames(1);
  EXPECT_EQ(table().length, 4);
  EXPECT_EQ(board("Scores Board"),
            (std::vector<BoardRow>{
                {"1", "900", "y", -2}, {"2", "500", "x", -4}, {"3", "500", "z", -6}, {"4", "0", "default", -8}}));
}

TEST_F(Table, UnreadableStoredValueIsKeptAsideAndANewTableStarted) {
  // The cases fail at different depths: the syntax, the top-level type, the list, and then the
  // single row. The score 3000000000 is a whole number but exceeds 2147483647, the largest 32-bit
  // int, and 1.5 is not whole.
  const std::vector<std::string> bad = {
      "not json{",
      "[1, 2]",
      R"({"highscoreEntryList": 5})",
      R"({"rows": []})",
      R"({"highscoreEntryList": [{"score": "10", "name": "a"}]})",
      R"({"highscoreEntryList": [{"score": 3000000000, "name": "a"}]})",
      R"({"highscoreEntryList": [{"score": 1.5, "name": "a"}]})",
      R"({"highscoreEntryList": [{"score": 1}]})",
  };
  for (auto& text : bad) {
    SCOPED_TRACE(text);
    zt::test::TestEngine e{zt::test::fixtureAssets("screens"), registerGameComponents};
    zt::storedSettings().setString(kKey, text);
    zt::storedSettings().save();
    e.start("scores");
    auto& t2 = *zt::find("Scores Board")->get<highscoreTable>();
    zt::storedSettings().flush();
    zt::StoredSettings disk(e.data.path());
    EXPECT_EQ(disk.getString("highscoreTable.unreadable-1"), text);
    EXPECT_EQ(disk.getString(kKey), kDefaultTable);
    EXPECT_EQ(t2.length, 1);
    EXPECT_EQ(t2.highest(), 0);
    EXPECT_EQ(board("Scores Board"), (std::vector<BoardRow>{{"1", "0", "default", -2}}));
    int lines = 0;
    // The prefix includes the closing quote and a space, so only lines about the main key count.
    for (auto& l : e.logs.lines) lines += l.rfind("Stored \"highscoreTable\" ", 0) == 0;
    EXPECT_EQ(lines, 1);
  }
}

TEST_F(Table, EarlierUnreadableValuesAndNumbersAreNotOverwritten) {
  // Slot 1 is already taken, so the value set aside has to move on to slot 2 without touching
  // "older".
  zt::storedSettings().setString("highscoreTable.unreadable-1", "older");
  zt::storedSettings().setInt(kKey, 7);
  t.start("tables");
  EXPECT_TRUE(
      t.logs.has("Stored \"highscoreTable\" holds a number, not a text; kept as \"highscoreTable.unreadable-2\", "
                 "starting a new table"));
  EXPECT_EQ(logsStartingWith("Stored \"highscoreTable\""), 1);
  EXPECT_EQ(onDisk().getString("highscoreTable.unreadable-1"), "older");
  // The number is kept as a number. The fallback of -1 makes a missing key distinguishable from
  // the stored 7.
  EXPECT_EQ(onDisk().getInt("highscoreTable.unreadable-2", -1), 7);
  EXPECT_EQ(onDisk().getString(kKey), kDefaultTable);
}

TEST_F(Table, InvalidJsonIsNamedInTheLog) {
  zt::storedSettings().setString(kKey, "{\"highscoreEntryList\": [");
  t.start("tables");
  EXPECT_TRUE(t.logs.has(
      "Stored \"highscoreTable\" is not valid JSON; kept as \"highscoreTable.unreadable-1\", starting a new table"));
  // Recording goes on in the new table, and the text set aside stays as it was.
  table("Game Manager").AddHighscoreEntry(3, "b");
  EXPECT_EQ(zt::storedSettings().getString(kKey), tableJson({{0, "default"}, {3, "b"}}));
  EXPECT_EQ(zt::storedSettings().getString("highscoreTable.unreadable-1"), "{\"highscoreEntryList\": [");
}

// A long-used device: 100,000 rows, each score 100 times. The sort must not be quadratic and the
// answers must match the stable order; a frame's highest() must not re-read the table.
TEST_F(Table, HundredThousandRowsKeepStableOrderAndAnswersAfterWrites) {
  Rows rows{{0, "default"}};
  std::vector<std::string> best;
  for (int i = 1; i < 100000; ++i) {
    // 7919 shares no factor with 1000, so the scores step through all 1000 values before
    // repeating. The first 999 comes at i = 321, since 321 * 7919 = 2541999, and then every 1000
    // rows: n1321, n2321 and so on up to n9321, the tenth.
    int score = static_cast<int>((static_cast<long>(i) * 7919) % 1000);
    rows.push_back({score, "n" + std::to_string(i)});
    if (score == 999 && best.size() < 10) best.push_back("n" + std::to_string(i));
  }
  const std::string stored = tableJson(rows);
  zt::storedSettings().setString(kKey, stored);
  t.start("scores");
  EXPECT_EQ(table().length, 100000);
  std::vector<BoardRow> expected;
  for (size_t p = 0; p < best.size(); ++p)
    expected.push_back({std::to_string(p + 1), "999", best[p], -2.0f * static_cast<float>(p + 1)});
  EXPECT_EQ(board("Scores Board"), expected);
  // One call for each of 600 frames makes a table that is read again on each call show up as a
  // very slow test. ASSERT stops at the first wrong answer instead of reporting hundreds.
  for (int frame = 0; frame < 600; ++frame) ASSERT_EQ(table().highest(), 999);
  EXPECT_EQ(table().lowestHighscores(), 999);

  table().AddHighscoreEntry(1000, "top");
  EXPECT_EQ(table().highest(), 1000);
  // Cutting the last two characters removes the closing "]}", so the new row must be appended and
  // all earlier text must stay byte for byte the same.
  EXPECT_EQ(zt::storedSettings().getString(kKey),
            stored.substr(0, stored.size() - 2) + R"(,{"score":1000,"name":"top"}]})");
  zt::loadScene("scores");
  t.frames(1);
  std::vector<BoardRow> after = board("Scores Board");
  ASSERT_EQ(after.size(), 10u);
  EXPECT_EQ(after[0], (BoardRow{"1", "1000", "top", -2}));
  // The new best row pushes the others down one place, so place ten now holds the ninth of the old
  // best, n8321, and n9321 falls off the board.
  EXPECT_EQ(after[9], (BoardRow{"10", "999", best[8], -20}));
}

// A stored table this game did not write itself (another program, a hand edit) is read as a
// document would read it, and the first row recorded writes the whole list the game's own way.
TEST_F(Table, ATableWrittenAnotherWayIsRewrittenTheGamesWayOnTheNextRecord) {
  struct Case {
    const char* stored;
    Rows rows;
  };
  const Case cases[] = {
      {R"({ "highscoreEntryList" : [ { "score" : 5 , "name" : "a" } ] })", {{5, "a"}}},
      {R"({"highscoreEntryList":[{"name":"a","score":5},{"score":7,"name":"b","extra":[1,{"x":2}]}]})",
       {{5, "a"}, {7, "b"}}},
      {R"({"other":1,"highscoreEntryList":[{"score":5,"name":"a"}]})", {{5, "a"}}},
      {R"({"highscoreEntryList":[{"score":1,"name":"x"}],"highscoreEntryList":[{"score":5,"name":"a"}]})",
       {{5, "a"}}},
      {R"({"highscoreEntryList":[{"score":5,"name":"\u0061"},{"score":3,"score":6,"name":"b"}]})",
       {{5, "a"}, {6, "b"}}},
      {"\xEF\xBB\xBF{\"highscoreEntryList\":[]}", {}},
  };
  t.start("scores");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The setting is replaced directly, without the component taking part, so its static state
    // from the previous case has to be cleared before the new text is used.
    highscoreTable::resetStatics();
    zt::storedSettings().setString(kKey, c.stored);
    table().AddHighscoreEntry(9, "new");
    Rows expected = c.rows;
    expected.push_back({9, "new"});
    EXPECT_EQ(zt::storedSettings().getString(kKey), tableJson(expected));
    EXPECT_EQ(table().highest(), 9);
    // The unusual forms must not be reported as unreadable, so the newest log line may not start
    // with "Stored".
    EXPECT_TRUE(t.logs.lines.empty() || t.logs.lines.back().rfind("Stored", 0) != 0);
  }
}

}  // namespace
