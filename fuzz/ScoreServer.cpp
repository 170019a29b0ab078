// libFuzzer target: score server connections (see fuzz/harness/FuzzHarness.h).
#include "harness/FuzzHarness.h"
#include "harness/RunHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzing::runHarness(fuzzing::fuzzScoreServer, data, size);
}
