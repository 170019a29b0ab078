/*
 * Turns Google Benchmark results into a table of targets and verdicts. parseOutput makes a
 * document of the text, Results collects the runs of one or more documents, rows looks the figures
 * up by run name and judges them, and format lays them out. A figure that is missing travels
 * through the helpers as an empty optional and ends as an Unknown verdict, so a benchmark that did
 * not run does not count as missed.
 */
#include "bench-table/BenchTable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string_view>

namespace bench_table {

nlohmann::json parseOutput(std::string text) {
  // The signed forms are needed as words of their own: with "nan" alone, "-nan" would become
  // "-null", which is not JSON.
  static const std::string_view kNonFinite[] = {"-Infinity", "Infinity", "-nan", "-inf", "NaN", "nan", "inf"};
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      out += c;
      // The character after a backslash is copied along with it, so an escaped quote does not end
      // the string. Text inside strings is not replaced, and a benchmark named "nan" keeps its
      // name.
      if (c == '\\' && i + 1 < text.size()) out += text[++i];
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    bool replaced = false;
    for (std::string_view word : kNonFinite) {
      if (text.compare(i, word.size(), word) != 0) continue;
      size_t end = i + word.size();
      // The word must end here, so "inf" is not cut out of a longer word such as "info".
      if (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) continue;
      out += "null";
      // Leaves i on the word's last character, since the loop adds one: "nan" at 10 gives end 13
      // and i 12, and the scan goes on at 13.
      i = end - 1;
      replaced = true;
      break;
    }
    if (!replaced) out += c;
  }
  // With exceptions turned off, bad input gives a discarded value, which the caller has to test
  // for.
  return nlohmann::json::parse(out, nullptr, false);
}

namespace {

// A unit not listed here, "us" included, leaves the value as it is. 1500 ns gives 1.5.
double toMicroseconds(double value, const std::string& unit) {
  if (unit == "ns") return value / 1000;
  if (unit == "ms") return value * 1000;
  if (unit == "s") return value * 1e6;
  return value;
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// 9.96 shows as "10.0 us", 250 as "250 us" and 1500 as "1.50 ms".
std::string micro(double us) { return us >= 1000 ? fixed(us / 1000, 2) + " ms" : fixed(us, us < 100 ? 1 : 0) + " us"; }

// The limit itself still counts as met. It must be in the unit of the value, and `target` is only
// text, so a changed target has to be changed in both places.
Row compare(std::string figure, std::string target, std::optional<double> value, double limit,
            const std::function<std::string(double)>& show) {
  Row row{std::move(figure), std::move(target), "not measured", Row::Verdict::Unknown};
  if (!value) return row;
  row.measured = show(*value);
  row.verdict = *value <= limit ? Row::Verdict::Met : Row::Verdict::Missed;
  return row;
}

std::optional<double> difference(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

}  // namespace

bool Results::add(const nlohmann::json& output, std::string& error) {
  if (!output.is_object() || !output.contains("benchmarks") || !output["benchmarks"].is_array()) {
    error = "not a Google Benchmark JSON output (no \"benchmarks\" list)";
    return false;
  }
  // Entries without a textual run_name are skipped, as find reads that field as a string and the
  // library throws on another type. An empty list is still accepted.
  for (auto& run : output["benchmarks"])
    if (run.is_object() && run.contains("run_name") && run["run_name"].is_string()) runs_.push_back(run);
  return true;
}

// The first median found wins at once; other aggregates, such as the mean, are passed over.
// Without a median the first plain run is used, and runs marked as failed do not count. The
// pointer leads into runs_ and is valid only until the next add.
const nlohmann::json* Results::find(const std::string& runName) const {
  const nlohmann::json* single = nullptr;
  for (auto& run : runs_) {
    if (run.value("run_name", "") != runName || run.value("error_occurred", false)) continue;
    if (run.value("run_type", "") == "aggregate") {
      if (run.value("aggregate_name", "") == "median") return &run;
    } else if (!single) {
      single = &run;
    }
  }
  return single;
}

std::optional<double> Results::microseconds(const std::string& runName) const {
  const nlohmann::json* run = find(runName);
  // A figure that parseOutput turned into null is not a number and so counts as not measured.
  if (!run || !run->contains("cpu_time") || !(*run)["cpu_time"].is_number()) return std::nullopt;
  return toMicroseconds((*run)["cpu_time"].get<double>(), run->value("time_unit", "ns"));
}

std::optional<double> Results::counter(const std::string& runName, const std::string& name) const {
  const nlohmann::json* run = find(runName);
  if (!run || !run->contains(name) || !(*run)[name].is_number()) return std::nullopt;
  return (*run)[name].get<double>();
}

std::vector<Row> rows(const Results& r) {
  std::vector<Row> out;
  out.push_back(
      compare("classic frame, all actors moving", "<= 10 us", r.microseconds("BM_GameSceneFrameAllMoving"), 10, micro));
  out.push_back(compare("the same with the trace written", "<= 20 us",
                        r.microseconds("BM_GameSceneFrameAllMovingTraced"), 20, micro));
  out.push_back(
      compare("frame with 400 moving ghosts", "<= 600 us", r.microseconds("BM_FrameWithGhosts/400"), 600, micro));

  // Constant cost per added actor: the cost of each ghost added to the four, taken over the whole
  // range, is within a quarter of what it is over the first step.
  auto perGhost = [&](int n) {
    // With 10 us at 4 ghosts and 46 us at 40, this is 36 / 36 = 1 us per ghost. 505 us at 400
    // gives 495 / 396 = 1.25, just within the limit.
    auto d =
        difference(r.microseconds("BM_FrameWithGhosts/" + std::to_string(n)), r.microseconds("BM_FrameWithGhosts/4"));
    return d ? std::optional<double>(*d / (n - 4)) : std::nullopt;
  };
  auto first = perGhost(40), mid = perGhost(100), last = perGhost(400);
  Row scaling{"cost per added ghost, 4 to 40 / 100 / 400", "400 within 1.25 x of 40", "not measured",
              Row::Verdict::Unknown};
  // Noise can make the first step zero or negative, and then no ratio can be judged. The middle
  // figure is only shown, but the row stays unmeasured without it.
  if (first && mid && last && *first > 0) {
    scaling.measured = fixed(*first, 2) + " / " + fixed(*mid, 2) + " / " + fixed(*last, 2) + " us";
    scaling.verdict = *last <= 1.25 * *first ? Row::Verdict::Met : Row::Verdict::Missed;
  }
  out.push_back(scaling);

  for (auto [w, h] : {std::pair{448, 704}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
    std::string size = std::to_string(w) + " x " + std::to_string(h);
    auto t = r.microseconds("BM_RenderGameFrame/" + std::to_string(w) + "/" + std::to_string(h));
    if (w == 1280) {
      out.push_back(compare("one " + size + " software frame of \"game\"", "<= 0.6 ms", t, 600, micro));
    } else {
      Row row{"one " + size + " software frame of \"game\"", "(no target)", t ? micro(*t) : "not measured",
              Row::Verdict::Unknown};
      // Without a target, having been measured is enough for "ok", and such a row cannot turn the
      // exit code to 1.
      if (t) row.verdict = Row::Verdict::Met;
      out.push_back(row);
    }
  }
  out.push_back(compare("recording one finished run, 100,000 stored rows", "<= 2 ms",
                        r.microseconds("BM_RecordOneRun/100000"), 2000, micro));

  const std::string longLoad = "BM_LoadGameSceneWithStoredTable/100000",
                    shortLoad = "BM_LoadGameSceneWithStoredTable/10";
  // Built by insert: gcc 12 warns falsely on "+" + std::string.
  auto plus = [](std::string s) { return s.insert(0, 1, '+'); };
  auto plusMicro = [&](double us) { return plus(micro(us)); };
  // Subtracting the run with 10 rows removes the cost that loading has anyway. The limit of 30000
  // is in microseconds, which is the 30 ms of the text.
  out.push_back(compare("loading with 100,000 stored rows: time", "<= +30 ms",
                        difference(r.microseconds(longLoad), r.microseconds(shortLoad)), 30000, plusMicro));
  auto plusMegabytes = [&](double mb) { return plus(fixed(mb, 1) + " MB"); };
  out.push_back(compare("loading with 100,000 stored rows: memory at the peak", "<= +15 MB",
                        difference(r.counter(longLoad, "peak_MB"), r.counter(shortLoad, "peak_MB")), 15,
                        plusMegabytes));
  out.push_back(compare("loading with 100,000 stored rows: memory kept", "<= +15 MB",
                        difference(r.counter(longLoad, "kept_MB"), r.counter(shortLoad, "kept_MB")), 15,
                        plusMegabytes));
  return out;
}

std::string format(const std::vector<Row>& rows) {
  std::vector<Row> all = rows;
  // The heading is handled as a row so that it counts towards the column widths. Its index 0 later
  // gives it an empty verdict.
  all.insert(all.begin(), Row{"figure", "target", "measured", Row::Verdict::Unknown});
  size_t figure = 0, target = 0, measured = 0;
  for (auto& row : all) {
    figure = std::max(figure, row.figure.size());
    target = std::max(target, row.target.size());
    measured = std::max(measured, row.measured.size());
  }
  // The width is the maximum over the same rows, so the unsigned subtraction cannot wrap. Lengths
  // are counted in bytes.
  auto pad = [](const std::string& s, size_t width) { return s + std::string(width - s.size(), ' '); };
  std::string out;
  for (size_t i = 0; i < all.size(); ++i) {
    const Row& row = all[i];
    std::string verdict = i == 0                                ? ""
                          : row.verdict == Row::Verdict::Met    ? "ok"
                          : row.verdict == Row::Verdict::Missed ? "MISSED"
                                                                : "?";
    std::string line =
        pad(row.figure, figure) + "  " + pad(row.target, target) + "  " + pad(row.measured, measured) + "  " + verdict;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

}  // namespace bench_table
