// Every input a fuzzer ever crashed on (tests/fixtures/fuzz/TARGET/) and every seed the fuzzers
// start from (fuzz/seeds/TARGET/) goes through its harness here, so a mended fault stays mended
// and the harnesses keep working between fuzzing runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness/FuzzHarness.h"
#include "support/FileText.h"

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;
  std::string (*harness)(std::string_view);
};

const Target kTargets[] = {
    {"SceneLoader", fuzzing::fuzzSceneLoader},       {"StoredSettings", fuzzing::fuzzStoredSettings},
    {"InputScript", fuzzing::fuzzInputScript},       {"ScoreList", fuzzing::fuzzScoreList},
    {"HighscoreTable", fuzzing::fuzzHighscoreTable}, {"ScoreServer", fuzzing::fuzzScoreServer},
    {"LevelCheck", fuzzing::fuzzLevelCheck},
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

class FuzzInputs : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzInputs, EveryKeptInputHolds) {
  const Target& target = GetParam();
  int inputs = 0;
  for (const fs::path& dir : {fs::path(ZANTOR_TEST_FIXTURES) / "fuzz" / target.name,
                              fs::path(ZANTOR_SOURCE_DIR) / "fuzz" / "seeds" / target.name}) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      ++inputs;
      EXPECT_EQ(target.harness(zt::test::readFile(entry.path())), "") << entry.path();
    }
  }
  EXPECT_GT(inputs, 0) << "no seeds for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
