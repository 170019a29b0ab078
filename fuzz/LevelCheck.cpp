// libFuzzer target: story level files (see fuzz/harness/FuzzHarness.h).
#include "harness/FuzzHarness.h"
#include "harness/RunHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzing::runHarness(fuzzing::fuzzLevelCheck, data, size);
}
