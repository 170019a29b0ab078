// The table `make bench` prints: figures are CPU-time medians in the units the targets use, the
// derived rows (per added ghost, load differences) come from pairs of runs, and a figure whose
// benchmark did not run is unknown rather than met.
#include <gtest/gtest.h>

#include <string>

#include "bench-table/BenchTable.h"

namespace {

using bench_table::Row;
using Json = nlohmann::json;

// One entry of Google Benchmark's JSON output. The wall time is twice the CPU time, so a row built
// from real_time would show a doubled figure; counters are merged into the entry itself, beside
// the times.
Json run(const std::string& name, double cpu, const std::string& unit, const std::string& aggregate = "",
         Json counters = Json::object()) {
  Json r = {{"name", name}, {"run_name", name}, {"cpu_time", cpu}, {"real_time", cpu * 2}, {"time_unit", unit}};
  r["run_type"] = aggregate.empty() ? "iteration" : "aggregate";
  if (!aggregate.empty()) r["aggregate_name"] = aggregate;
  for (auto& [k, v] : counters.items()) r[k] = v;
  return r;
}

// Returns the first row whose figure begins with `start`. A miss is a nonfatal failure, so the
// caller goes on with an empty row, static to keep the returned reference valid.
const Row& rowOf(const std::vector<Row>& rows, const std::string& start) {
  for (auto& row : rows)
    if (row.figure.rfind(start, 0) == 0) return row;
  ADD_FAILURE() << "no row " << start;
  static Row none;
  return none;
}

TEST(BenchTable, MediansInTheTargetsUnitsDecideEachRow) {
  // The first benchmark has a mean of 9000 ns and a median of 9500 ns, so 9.5 us shows that the
  // median was taken. Entries without an aggregate count as they are: 0.025 ms becomes 25.0 us.
  Json out = {
      {"benchmarks",
       {run("BM_GameSceneFrameAllMoving", 9000, "ns", "mean"), run("BM_GameSceneFrameAllMoving", 9500, "ns", "median"),
        run("BM_GameSceneFrameAllMovingTraced", 0.025, "ms"), run("BM_FrameWithGhosts/4", 5, "us"),
        run("BM_FrameWithGhosts/40", 41, "us"), run("BM_FrameWithGhosts/100", 101, "us"),
        run("BM_FrameWithGhosts/400", 405, "us"), run("BM_RecordOneRun/100000", 1.5, "ms"),
        run("BM_LoadGameSceneWithStoredTable/10", 1, "ms", "", {{"peak_MB", 0.5}, {"kept_MB", 0.4}}),
        run("BM_LoadGameSceneWithStoredTable/100000", 21, "ms", "", {{"peak_MB", 16.5}, {"kept_MB", 9.4}})}}};
  bench_table::Results results;
  std::string error;
  ASSERT_TRUE(results.add(out, error)) << error;
  std::vector<Row> rows = bench_table::rows(results);

  // Derived figures are differences between runs. Per ghost: (41 - 5) / 36 = 1.00, (101 - 41) / 60
  // = 1.00, (405 - 101) / 300 = 1.01 us. Loading: 21 - 1 = 20 ms, 16.5 - 0.5 = 16.0 MB at the
  // peak, 9.4 - 0.4 = 9.0 MB kept.
  struct Case {
    const char* figure;
    const char* measured;
    Row::Verdict verdict;
  } cases[] = {
      {"classic frame", "9.5 us", Row::Verdict::Met},
      {"the same with the trace", "25.0 us", Row::Verdict::Missed},
      {"frame with 400", "405 us", Row::Verdict::Met},
      {"cost per added ghost", "1.00 / 1.00 / 1.01 us", Row::Verdict::Met},
      {"one 1280 x 720", "not measured", Row::Verdict::Unknown},
      {"recording one finished run", "1.50 ms", Row::Verdict::Met},
      {"loading with 100,000 stored rows: time", "+20.00 ms", Row::Verdict::Met},
      {"loading with 100,000 stored rows: memory at the peak", "+16.0 MB", Row::Verdict::Missed},
      {"loading with 100,000 stored rows: memory kept", "+9.0 MB", Row::Verdict::Met},
  };
  for (auto& c : cases) {
    const Row& row = rowOf(rows, c.figure);
    EXPECT_EQ(row.measured, c.measured) << c.figure;
    EXPECT_EQ(row.verdict, c.verdict) << c.figure;
  }
  std::string text = bench_table::format(rows);
  EXPECT_NE(text.find("MISSED"), std::string::npos);
  EXPECT_EQ(text.substr(0, 6), "figure");
}

TEST(BenchTable, AFailedRunIsNotMeasuredAndOtherFilesAreRefused) {
  Json failed = run("BM_GameSceneFrameAllMoving", 1, "us");
  failed["error_occurred"] = true;
  bench_table::Results results;
  std::string error;
  // An entry flagged error_occurred does not spoil the document: add accepts it, and the row stays
  // Unknown despite its cpu_time.
  ASSERT_TRUE(results.add(Json{{"benchmarks", {failed}}}, error));
  EXPECT_EQ(rowOf(bench_table::rows(results), "classic frame").verdict, Row::Verdict::Unknown);
  EXPECT_FALSE(results.add(Json{{"context", Json::object()}}, error));
  EXPECT_NE(error.find("benchmarks"), std::string::npos);
}

TEST(BenchTable, FiguresThatAreNoNumbersReadAsNullAndTheRestStays) {
  // Bare NaN and inf are not valid JSON, so parseOutput has to turn them into null, inside arrays
  // too, without touching the same words in a string.
  Json doc = bench_table::parseOutput(
      R"({"benchmarks": [{"name": "inf NaN", "a": NaN, "b": -nan, "c": inf, "d": -Infinity, "e": 1.5, "f": [nan]}]})");
  ASSERT_FALSE(doc.is_discarded());
  const Json& run = doc["benchmarks"][0];
  EXPECT_EQ(run["name"], "inf NaN");
  for (const char* key : {"a", "b", "c", "d"}) EXPECT_TRUE(run[key].is_null()) << key;
  EXPECT_EQ(run["e"], 1.5);
  EXPECT_TRUE(run["f"][0].is_null());
  // Only whole tokens are replaced: nanx still makes the document unparsable.
  EXPECT_TRUE(bench_table::parseOutput(R"({"a": nanx})").is_discarded());
  EXPECT_TRUE(bench_table::parseOutput("{").is_discarded());
}

}  // namespace
