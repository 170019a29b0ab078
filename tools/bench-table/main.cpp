// zantor-bench-table FILE...: reads the JSON outputs of the benchmark programs (written with
// --benchmark_out) and prints the figures of docs/performance.md against their targets, CPU time
// medians over the repetitions, each speed target a share of an anchor measured in the same run.
// A missed target is a row of the table and a line under it; the exit code is for failures to
// run alone: 0 once the table is printed, 2 when a file cannot be read.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "bench-table/BenchTable.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: zantor-bench-table FILE...\n";
    return 2;
  }
  bench_table::Results results;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json doc = bench_table::parseOutput(std::move(text));
    std::string error;
    if (!in.is_open() || doc.is_discarded() || !results.add(doc, error)) {
      std::cerr << "zantor-bench-table: " << argv[i] << ": " << (error.empty() ? "cannot be read as JSON" : error)
                << "\n";
      return 2;
    }
  }
  std::vector<bench_table::Row> rows = bench_table::rows(results);
  std::cout << bench_table::format(rows);
  size_t missed = 0;
  for (auto& row : rows) missed += row.verdict == bench_table::Row::Verdict::Missed;
  if (missed) std::cout << missed << " of the targets above missed in this run\n";
  return 0;
}
