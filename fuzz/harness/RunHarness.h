#pragma once
// One libFuzzer input through a harness: a broken promise is reported and aborts, which libFuzzer
// saves as a crash file like any other crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzing {

/// Runs `harness` on the input and aborts with its message when it reports a problem.
inline int runHarness(std::string (*harness)(std::string_view), const uint8_t* data, size_t size) {
  std::string problem = harness(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) {
    std::fprintf(stderr, "fuzz harness: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

}  // namespace fuzzing
