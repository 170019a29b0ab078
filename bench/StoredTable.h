#pragma once
// The stored high-score table of a long-used device, for the benchmarks.
#include <string>

/// The JSON text of a table with `rows` rows of assorted scores.
inline std::string storedTableText(int rows) {
  std::string text = R"({"highscoreEntryList":[)";
  for (int i = 0; i < rows; ++i) {
    if (i) text += ',';
    text.append(R"({"score":)").append(std::to_string((i * 7919) % 100000)).append(R"(,"name":"player)");
    text.append(std::to_string(i)).append(R"("})");
  }
  return text + "]}";
}
