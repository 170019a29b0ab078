#pragma once
// Reading back the analytics events a run wrote.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zt::test {

/// The events in DATA_DIR/analytics.jsonl, one parsed object per line (an unparsable line reads
/// as a discarded value, so a test sees it).
inline std::vector<nlohmann::ordered_json> analyticsEvents(const std::filesystem::path& dataDir) {
  std::ifstream in(dataDir / "analytics.jsonl");
  std::vector<nlohmann::ordered_json> out;
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
  return out;
}

/// How many events of this name were written.
inline int countEvents(const std::filesystem::path& dataDir, const std::string& name) {
  int n = 0;
  for (auto& e : analyticsEvents(dataDir))
    if (e.is_object() && e.value("event", "") == name) ++n;
  return n;
}

}  // namespace zt::test
