// The table `make bench` prints: figures are CPU-time medians in the units the targets use, the
// derived rows (per added ghost, load differences) come from pairs of runs, and a figure whose
// benchmark did not run is unknown rather than met.
#include <gtest/gtest.h>

#include <string>

#include "bench-table/BenchTable.h"

namespace {

using bench_table::Row;
using Json = nlohmann::json;

// Builds one entry in the shape of Google Benchmark's JSON output. Real time is set to twice the
// CPU time, so a table that read the wrong one would show doubled figures.
Json run(const std::string& name, double cpu, const std::string& unit, const std::string& aggregate = "",
         Json counters = Json::object()) {
  Json r = {{"name", name}, {"run_name", name}, {"cpu_time", cpu}, {"real_time", cpu * 2}, {"time_unit", unit}};
  r["run_type"] = aggregate.empty() ? "iteration" : "aggregate";
  if (!aggregate.empty()) r["aggregate_name"] = aggregate;
  // Counters sit beside the other keys of the entry, not in an object of their own.
  for (auto& [k, v] : counters.items()) r[k] = v;
  return r;
}

// Finds the first row whose figure begins with `start`. The result points into `rows`, which must
// outlive it; when nothing matches, the test is marked failed and an empty static row is returned
// so that the caller can go on.
const Row& rowOf(const std::vector<Row>& rows, const std::string& start) {
  for (auto& row : rows)
    if (row.figure.rfind(start, 0) == 0) return row;
  ADD_FAILURE() << "no row " << start;
  static Row none;
  return none;
}

/// The figures of a run, with its anchors `slower` times what they took where the targets were set.
Json output(double slower) {
  // The frame benchmark has a mean of 9000 ns and a median of 9500 ns, so the expected "9.5 us"
  // shows that the median was taken. Units are mixed on purpose of the conversion: 0.025 ms has to
  // come out as 25.0 us.
  return {
      {"benchmarks",
       {run("BM_GameSceneFrameAllMoving", 9000, "ns", "mean"), run("BM_GameSceneFrameAllMoving", 9500, "ns", "median"),
        run("BM_GameSceneFrameAllMovingTraced", 0.025, "ms"), run("BM_FrameWithGhosts/4", 5, "us"),
        run("BM_FrameWithGhosts/40", 41, "us"), run("BM_FrameWithGhosts/100", 101, "us"),
        run("BM_FrameWithGhosts/400", 405, "us"), run("BM_RecordOneRun/100000", 1.5, "ms"),
        run("BM_RenderGameFrame/1280/720", 700, "us"), run("BM_SearchCornerToCorner/fast/0", 2, "ms"),
        run("BM_SearchCornerToCorner/plain/0", 60 * slower, "ms"),
        run("BM_FrameBufferMemset/1280/720", 30 * slower, "us"), run("BM_CopyStoredText/100000", 0.05 * slower, "ms"),
        run("BM_LoadGameSceneWithStoredTable/10", 1, "ms", "", {{"peak_MB", 0.5}, {"kept_MB", 0.4}}),
        run("BM_LoadGameSceneWithStoredTable/100000", 21, "ms", "", {{"peak_MB", 16.5}, {"kept_MB", 9.4}})}}};
}

// Limits follow from the anchors: plain A* at 60 ms gives 60 ms / 6000 = 10 us for the classic
// frame, and a memset of 30 us gives 20 x 30 = 600 us for the render. Ghost costs are slopes
// between neighbouring runs: (41 - 5) / 36 = 1.00, (101 - 41) / 60 = 1.00 and (405 - 101) / 300 =
// 1.01 us. Loading rows subtract the 10-row run from the 100,000-row one: 21 - 1 = 20 ms, 16.5 -
// 0.5 = 16 MB at the peak and 9.4 - 0.4 = 9 MB kept.
TEST(BenchTable, MediansAgainstSharesOfTheirAnchorsDecideEachRow) {
  bench_table::Results results;
  std::string error;
  ASSERT_TRUE(results.add(output(1), error)) << error;
  std::vector<Row> rows = bench_table::rows(results);

  struct Case {
    const char* figure;
    const char* target;
    const char* measured;
    Row::Verdict verdict;
  } cases[] = {
      {"anchor: one plain A*", "(plain A*)", "60.00 ms", Row::Verdict::None},
      {"one search corner to corner, 4 neighbours", ">= 20 x faster than plain", "2.00 ms: 30 x", Row::Verdict::Met},
      {"classic frame", "<= plain A* / 6000 (10.0 us)", "9.5 us", Row::Verdict::Met},
      {"the same with the trace", "<= plain A* / 3000 (20.0 us)", "25.0 us", Row::Verdict::Missed},
      {"frame with 400", "<= plain A* / 100 (600 us)", "405 us", Row::Verdict::Met},
      {"cost per added ghost", "400 within 1.25 x of 40", "1.00 / 1.00 / 1.01 us", Row::Verdict::Met},
      {"one 1280 x 720", "<= 20 x memset (600 us)", "700 us", Row::Verdict::Missed},
      {"recording one finished run", "<= 40 x text copy (2.00 ms)", "1.50 ms", Row::Verdict::Met},
      {"loading with 100,000 stored rows: time", "<= plain A* / 2 (+30.00 ms)", "+20.00 ms", Row::Verdict::Met},
      {"loading with 100,000 stored rows: memory at the peak", "<= +15 MB", "+16.0 MB", Row::Verdict::Missed},
      {"loading with 100,000 stored rows: memory kept", "<= +15 MB", "+9.0 MB", Row::Verdict::Met},
      {"frame of 100 A* pursuers", "<= plain A* / 30 (2.00 ms)", "not measured", Row::Verdict::Unknown},
  };
  // Each check names its figure, since one loop covers all the cases and a failure would otherwise
  // not tell which row it was.
  for (auto& c : cases) {
    const Row& row = rowOf(rows, c.figure);
    EXPECT_EQ(row.target, c.target) << c.figure;
    EXPECT_EQ(row.measured, c.measured) << c.figure;
    EXPECT_EQ(row.verdict, c.verdict) << c.figure;
  }
  std::string text = bench_table::format(rows);
  EXPECT_NE(text.find("MISSED"), std::string::npos);
  // The printed table opens with its heading line.
  EXPECT_EQ(text.substr(0, 6), "figure");
}

// On a machine twice as slow, or as busy, the same figures meet the targets their anchors set.
TEST(BenchTable, ASlowerMachineMovesTheLimitsWithItsAnchors) {
  bench_table::Results results;
  std::string error;
  ASSERT_TRUE(results.add(output(2), error)) << error;
  std::vector<Row> rows = bench_table::rows(results);
  // Both rows were missed with the anchors at their normal speed. Doubled, plain A* at 120 ms
  // allows 40 us for the traced frame's 25 us, and the memset at 60 us allows 1200 us for the
  // render's 700 us.
  for (const char* figure : {"the same with the trace", "one 1280 x 720"}) {
    EXPECT_EQ(rowOf(rows, figure).verdict, Row::Verdict::Met) << figure;
  }
  // Without its anchor a figure has no limit: it is shown, not judged.
  bench_table::Results alone;
  ASSERT_TRUE(alone.add(Json{{"benchmarks", {run("BM_GameSceneFrameAllMoving", 9, "us")}}}, error));
  // Kept in a variable because rowOf() returns a reference into it that is used on later lines.
  std::vector<Row> alonesRows = bench_table::rows(alone);
  const Row& frame = rowOf(alonesRows, "classic frame");
  EXPECT_EQ(frame.measured, "9.0 us");
  EXPECT_EQ(frame.verdict, Row::Verdict::Unknown);
}

// A run marked with an error is accepted as input, yet its time does not count, so the row reads
// as unknown. A document with no "benchmarks" key is refused outright, with a message that names
// the key.
TEST(BenchTable, AFailedRunIsNotMeasuredAndOtherFilesAreRefused) {
  Json failed = run("BM_GameSceneFrameAllMoving", 1, "us");
  failed["error_occurred"] = true;
  bench_table::Results results;
  std::string error;
  ASSERT_TRUE(results.add(Json{{"benchmarks", {failed}}}, error));
  EXPECT_EQ(rowOf(bench_table::rows(results), "classic frame").verdict, Row::Verdict::Unknown);
  EXPECT_FALSE(results.add(Json{{"context", Json::object()}}, error));
  EXPECT_NE(error.find("benchmarks"), std::string::npos);
}

// JSON has no spelling for NaN or infinity, so a strict parser would reject the whole document
// over one such figure. The name "inf NaN" checks that text inside quotes is left alone, and "f"
// that values inside arrays are replaced too.
TEST(BenchTable, FiguresThatAreNoNumbersReadAsNullAndTheRestStays) {
  Json doc = bench_table::parseOutput(
      R"({"benchmarks": [{"name": "inf NaN", "a": NaN, "b": -nan, "c": inf, "d": -Infinity, "e": 1.5, "f": [nan]}]})");
  ASSERT_FALSE(doc.is_discarded());
  const Json& run = doc["benchmarks"][0];
  EXPECT_EQ(run["name"], "inf NaN");
  for (const char* key : {"a", "b", "c", "d"}) EXPECT_TRUE(run[key].is_null()) << key;
  EXPECT_EQ(run["e"], 1.5);
  EXPECT_TRUE(run["f"][0].is_null());
  // Only whole words are replaced: "nanx" stays malformed, and so does a document cut short.
  EXPECT_TRUE(bench_table::parseOutput(R"({"a": nanx})").is_discarded());
  EXPECT_TRUE(bench_table::parseOutput("{").is_discarded());
}

}  // namespace
