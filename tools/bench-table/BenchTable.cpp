/*
 * Turns the text of Google Benchmark's JSON output into a table of figures with verdicts. Parsed
 * outputs are gathered in one list of runs, from which find() picks a single run per name for both
 * the times and the counters. rows() asks for runs by their exact names and derives most limits
 * from anchor runs in the same list, so all outputs must be added before it is called. A run that
 * is absent travels as an empty optional and leaves its target's row Unknown instead of failing.
 * format() only lays out the finished rows.
 */
#include "bench-table/BenchTable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string_view>

namespace bench_table {

nlohmann::json parseOutput(std::string text) {
  // The signed forms have to be matched at their minus sign: if only "nan" were known, "-nan"
  // would turn into "-null", which is not JSON.
  static const std::string_view kNonFinite[] = {"-Infinity", "Infinity", "-nan", "-inf", "NaN", "nan", "inf"};
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      out += c;
      // An escaped character is copied together with its backslash, so the quote in \" does not
      // end the string. Words such as "nan" inside names thus stay as they are.
      if (c == '\\' && i + 1 < text.size()) out += text[++i];
      else if (c == '"') inString = false;
      continue;
    }
    // The opening quote starts none of the words, so it falls through the search and is copied
    // below.
    if (c == '"') inString = true;
    bool replaced = false;
    for (std::string_view word : kNonFinite) {
      if (text.compare(i, word.size(), word) != 0) continue;
      size_t end = i + word.size();
      // A letter or digit right after the word means it is only the start of a longer one, as
      // "inf" is in "info".
      if (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) continue;
      out += "null";
      // The loop's own ++i then lands on the first character after the word.
      i = end - 1;
      replaced = true;
      break;
    }
    if (!replaced) out += c;
  }
  // With exceptions turned off, a syntax error gives a discarded value, which the caller has to
  // test for.
  return nlohmann::json::parse(out, nullptr, false);
}

namespace {

// 2500 "ns" gives 2.5. A unit other than the three named here is taken to be microseconds already.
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

// 1234 gives "1.23 ms", 250 gives "250 us" and 12.34 gives "12.3 us". A negative difference stays
// in microseconds with one decimal, whatever its size.
std::string micro(double us) { return us >= 1000 ? fixed(us / 1000, 2) + " ms" : fixed(us, us < 100 ? 1 : 0) + " us"; }

// The limit itself still counts as met. `show` formats the measured value only; the target text
// arrives complete.
Row compare(std::string figure, std::string target, std::optional<double> value, double limit,
            const std::function<std::string(double)>& show) {
  Row row{std::move(figure), std::move(target), "not measured", Row::Verdict::Unknown};
  if (!value) return row;
  row.measured = show(*value);
  row.verdict = *value <= limit ? Row::Verdict::Met : Row::Verdict::Missed;
  return row;
}

// One side alone would pass for a real difference, so both must be there.
std::optional<double> difference(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

/// A figure whose limit is a share of an anchor measured in the same run, so a slower or busier
/// machine moves the limit with the figure: at most `anchor` × `times` (or ÷ `share` when that
/// reads better). The target names the anchor and, when it was measured, the limit it gives.
struct Anchor {
  std::string name;  ///< "plain A*"
  std::optional<double> microseconds;
};

// With an anchor of 60000 us and `times` 1/30, the limit is 2000 us and the target reads "<= plain
// A* / 30 (2.00 ms)". Rounding 1 / times to no decimals brings the whole divisor back from the
// fraction.
Row relative(std::string figure, std::optional<double> value, const Anchor& anchor, double times,
             const std::function<std::string(double)>& show, bool asShare = false) {
  std::string rule =
      asShare ? "<= " + anchor.name + " / " + fixed(1 / times, 0) : "<= " + fixed(times, 0) + " x " + anchor.name;
  // Without the anchor there is no limit to judge by, but a measured figure is still shown.
  if (!anchor.microseconds)
    return Row{std::move(figure), rule, value ? show(*value) : "not measured", Row::Verdict::Unknown};
  double limit = *anchor.microseconds * times;
  Row row = compare(std::move(figure), rule + " (" + show(limit) + ")", value, limit, show);
  return row;
}

}  // namespace

bool Results::add(const nlohmann::json& output, std::string& error) {
  // The order matters: a const json must not be indexed by a key it lacks. A refused output leaves
  // the runs gathered so far untouched.
  if (!output.is_object() || !output.contains("benchmarks") || !output["benchmarks"].is_array()) {
    error = "not a Google Benchmark JSON output (no \"benchmarks\" list)";
    return false;
  }
  // find() reads entries with value(), which throws on anything but an object and on a name that
  // is not a string, so such entries are left out here.
  for (auto& run : output["benchmarks"])
    if (run.is_object() && run.contains("run_name") && run["run_name"].is_string()) runs_.push_back(run);
  return true;
}

// A median aggregate wins wherever it stands in the list, because it returns at once; otherwise
// the first plain run that had no error is used. Other aggregates, such as the mean, are passed
// over. The pointer leads into runs_, so it must not be kept across an add(), which may move the
// elements.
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
  // A value that parseOutput turned into null is not a number, so it counts as not measured.
  if (!run || !run->contains("cpu_time") || !(*run)["cpu_time"].is_number()) return std::nullopt;
  return toMicroseconds((*run)["cpu_time"].get<double>(), run->value("time_unit", "ns"));
}

std::optional<double> Results::counter(const std::string& runName, const std::string& name) const {
  const nlohmann::json* run = find(runName);
  // Google Benchmark writes user counters as members of the run itself, beside cpu_time.
  if (!run || !run->contains(name) || !(*run)[name].is_number()) return std::nullopt;
  return (*run)[name].get<double>();
}

std::vector<Row> rows(const Results& r) {
  std::vector<Row> out;
  // The anchors: plain work whose cost is the machine's, not the game's. Each speed target below
  // is a share of one of them, as it was set on the machine of docs/performance.md.
  const Anchor search{"plain A*", r.microseconds("BM_SearchCornerToCorner/plain/0")};
  const Anchor fill{"memset", r.microseconds("BM_FrameBufferMemset/1280/720")};
  const Anchor copy{"text copy", r.microseconds("BM_CopyStoredText/100000")};
  for (auto [figure, anchor] : {std::pair{"anchor: one plain A* search, 256 x 256, 4 neighbours", &search},
                                std::pair{"anchor: memset of a 1280 x 720 frame buffer", &fill},
                                std::pair{"anchor: copying the text of 100,000 stored rows", &copy}})
    out.push_back(Row{figure, "(" + anchor->name + ")",
                      anchor->microseconds ? micro(*anchor->microseconds) : "not measured", Row::Verdict::None});

  for (auto [figure, arg] : {std::pair{"one search corner to corner, 4 neighbours", "0"},
                             std::pair{"one search corner to corner, with diagonals", "1"}}) {
    auto fast = r.microseconds(std::string("BM_SearchCornerToCorner/fast/") + arg);
    auto plain = r.microseconds(std::string("BM_SearchCornerToCorner/plain/") + arg);
    Row row{figure, ">= 20 x faster than plain", "not measured", Row::Verdict::Unknown};
    // Each search is compared with the plain one of the same neighbour setting, not with the
    // anchor. Fast 50 us against plain 1100 us shows "50.0 us: 22 x" and is met. The verdict uses
    // the unrounded times, so 19.6 shows as "20 x" and is still missed.
    if (fast && plain && *fast > 0) {
      row.measured = micro(*fast) + ": " + fixed(*plain / *fast, 0) + " x";
      row.verdict = *plain >= 20 * *fast ? Row::Verdict::Met : Row::Verdict::Missed;
    }
    out.push_back(row);
  }
  out.push_back(
      relative("frame of 100 A* pursuers", r.microseconds("BM_FrameOfHundredPursuers"), search, 1.0 / 30, micro, true));

  out.push_back(relative("classic frame, all actors moving", r.microseconds("BM_GameSceneFrameAllMoving"), search,
                         1.0 / 6000, micro, true));
  out.push_back(relative("the same with the trace written", r.microseconds("BM_GameSceneFrameAllMovingTraced"), search,
                         1.0 / 3000, micro, true));
  out.push_back(relative("frame with 400 moving ghosts", r.microseconds("BM_FrameWithGhosts/400"), search, 1.0 / 100,
                         micro, true));

  // Constant cost per added actor: the cost of each ghost added to the four, taken over the whole
  // range, is within a quarter of what it is over the first step.
  auto perGhost = [&](int n) {
    auto d =
        difference(r.microseconds("BM_FrameWithGhosts/" + std::to_string(n)), r.microseconds("BM_FrameWithGhosts/4"));
    // The run with 4 ghosts is the base, so n - 4 were added: 208 us at 400 and 10 us at 4 give
    // 198 / 396 = 0.5 us each.
    return d ? std::optional<double>(*d / (n - 4)) : std::nullopt;
  };
  auto first = perGhost(40), mid = perGhost(100), last = perGhost(400);
  Row scaling{"cost per added ghost, 4 to 40 / 100 / 400", "400 within 1.25 x of 40", "not measured",
              Row::Verdict::Unknown};
  // Noise can make the first step zero or negative, and a ratio to it would mean nothing, so the
  // row then stays Unknown. The middle figure is shown but does not affect the verdict.
  if (first && mid && last && *first > 0) {
    scaling.measured = fixed(*first, 2) + " / " + fixed(*mid, 2) + " / " + fixed(*last, 2) + " us";
    scaling.verdict = *last <= 1.25 * *first ? Row::Verdict::Met : Row::Verdict::Missed;
  }
  out.push_back(scaling);

  for (auto [w, h] : {std::pair{448, 704}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
    std::string size = std::to_string(w) + " x " + std::to_string(h);
    auto t = r.microseconds("BM_RenderGameFrame/" + std::to_string(w) + "/" + std::to_string(h));
    // The memset anchor is measured at 1280 x 720, so only that size has a limit. For the others
    // Met says no more than that the run was there.
    if (w == 1280) {
      out.push_back(relative("one " + size + " software frame of \"game\"", t, fill, 20, micro));
    } else {
      Row row{"one " + size + " software frame of \"game\"", "(no target)", t ? micro(*t) : "not measured",
              Row::Verdict::Unknown};
      if (t) row.verdict = Row::Verdict::Met;
      out.push_back(row);
    }
  }
  out.push_back(relative("recording one finished run, 100,000 stored rows", r.microseconds("BM_RecordOneRun/100000"),
                         copy, 40, micro));

  const std::string longLoad = "BM_LoadGameSceneWithStoredTable/100000",
                    shortLoad = "BM_LoadGameSceneWithStoredTable/10";
  // Built by insert: gcc 12 warns falsely on "+" + std::string.
  auto plus = [](std::string s) { return s.insert(0, 1, '+'); };
  auto plusMicro = [&](double us) { return plus(micro(us)); };
  // Subtracting the load with 10 rows leaves the cost of the stored rows alone. plusMicro also
  // formats the limit, so the plus sign appears in the target too.
  out.push_back(relative("loading with 100,000 stored rows: time",
                         difference(r.microseconds(longLoad), r.microseconds(shortLoad)), search, 1.0 / 2, plusMicro,
                         true));
  auto plusMegabytes = [&](double mb) { return plus(fixed(mb, 1) + " MB"); };
  // Memory is held to a fixed number of megabytes, not to an anchor, hence compare() directly.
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
  // The heading goes in as an ordinary row so that its words count towards the column widths. The
  // loop below leaves its verdict blank by its index, since Unknown would print "?".
  all.insert(all.begin(), Row{"figure", "target", "measured", Row::Verdict::Unknown});
  size_t figure = 0, target = 0, measured = 0;
  for (auto& row : all) {
    figure = std::max(figure, row.figure.size());
    target = std::max(target, row.target.size());
    measured = std::max(measured, row.measured.size());
  }
  // The widths are the maxima over these same rows, so the unsigned subtraction cannot wrap.
  auto pad = [](const std::string& s, size_t width) { return s + std::string(width - s.size(), ' '); };
  std::string out;
  for (size_t i = 0; i < all.size(); ++i) {
    const Row& row = all[i];
    std::string verdict = i == 0 || row.verdict == Row::Verdict::None ? ""
                          : row.verdict == Row::Verdict::Met          ? "ok"
                          : row.verdict == Row::Verdict::Missed       ? "MISSED"
                                                                      : "?";
    std::string line =
        pad(row.figure, figure) + "  " + pad(row.target, target) + "  " + pad(row.measured, measured) + "  " + verdict;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

}  // namespace bench_table
