#pragma once
// The speed and memory targets of docs/performance.md against the results of the benchmark
// programs in bench/ (Google Benchmark's JSON output): one row per figure, with its verdict.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bench_table {

/// A benchmark program's JSON output as a document, discarded when it is not JSON. Google
/// Benchmark writes a figure that is not a number (the spread of counters that are always 0) as a
/// bare NaN or inf, which JSON has no word for: such values are read as null.
nlohmann::json parseOutput(std::string text);

/// The figures of one or more benchmark programs' JSON outputs, by run name ("BM_X/400").
class Results {
 public:
  /// Adds the runs of one JSON output; returns false with `error` set when it is not one.
  bool add(const nlohmann::json& output, std::string& error);
  /// The CPU time of a run in microseconds: the median of its repetitions when there are several.
  std::optional<double> microseconds(const std::string& runName) const;
  /// A user counter of a run (the median's when there are repetitions).
  std::optional<double> counter(const std::string& runName, const std::string& name) const;

 private:
  const nlohmann::json* find(const std::string& runName) const;
  std::vector<nlohmann::json> runs_;
};

/// One line of the table. A speed target is a share of an anchor measured in the same run (plain
/// work whose cost is the machine's: the literal A* search, a frame buffer's memset, a copy of the
/// stored text), so a slower or busier machine moves the limit with the figure.
struct Row {
  std::string figure;
  std::string target;
  std::string measured;
  /// Met, missed, unknown when a benchmark it needs did not run, or none for an anchor.
  enum class Verdict { Met, Missed, Unknown, None } verdict = Verdict::Unknown;
};

/// The rows for every target, in the order of docs/performance.md.
std::vector<Row> rows(const Results& results);

/// The rows as aligned text, one line each under a heading.
std::string format(const std::vector<Row>& rows);

}  // namespace bench_table
