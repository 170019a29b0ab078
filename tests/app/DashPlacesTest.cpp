// The places only a dash gets through leave a player a fair moment to set off: the shipped
// solution's step towards each one, made at the first and at the last frame of the beat the level
// promises (docs/story.md), still gets through alive. That walking through them never works is the
// level checker's to prove (its --without-dash run in tests/tools/LevelCheckTest.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "app/GameRun.h"
#include "support/FileText.h"

namespace {

namespace fs = std::filesystem;

struct DashPlace {
  const char* name;
  int level;
  int64_t setOff;            ///< the frame of the solution's step towards the place
  int64_t earliest, latest;  ///< the beat, as frames before and after `setOff`
  std::function<bool(double x, double y)> past;
};

void PrintTo(const DashPlace& p, std::ostream* os) { *os << p.name; }

/// The solution with its events from `from` on moved by `by` frames, ending `length` frames later.
std::string movedSolution(int level, int64_t from, int64_t by, int64_t length) {
  std::istringstream lines(
      zt::test::readFile(fs::path(ZANTOR_ASSET_DIR) / "solutions" / ("level" + std::to_string(level) + ".txt")));
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    int64_t frame = std::stoll(line);
    std::string rest = line.substr(line.find(' '));
    if (rest == " quit") continue;
    if (frame >= from) frame += by;
    out += std::to_string(frame) + rest + "\n";
  }
  return out + std::to_string(from + by + length) + " quit\n";
}

class DashPlaces : public ::testing::TestWithParam<DashPlace> {};

TEST_P(DashPlaces, SettingOffAnywhereInTheBeatGetsThrough) {
  const DashPlace& p = GetParam();
  for (int64_t by : {p.earliest, p.latest}) {
    SCOPED_TRACE("set off " + std::to_string(by) + " frames from the solution's");
    game_run::Runner runner;
    auto r = runner.runScene("level" + std::to_string(p.level), movedSolution(p.level, p.setOff, by, 50), 1,
                             R"({"LevelsUnlocked": )" + std::to_string(p.level) + "}");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const auto& end = r.frames.back();
    EXPECT_EQ(end["run"]["lives"], 3);
    const auto& player = game_run::Result::actor(end, "veziv");
    EXPECT_TRUE(p.past(player["x"], player["y"])) << player;
    int dashes = 0;
    for (auto& l : r.logs) dashes += l["log"] == "Use dash ability!" && l["frame"] >= p.setOff + by;
    EXPECT_EQ(dashes, 1) << "dashed there";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, DashPlaces,
    ::testing::Values(DashPlace{"Level2Crusher", 2, 688, -5, 6, [](double x, double) { return x < 36.6; }},
                      DashPlace{"Level6Crusher", 6, 829, -5, 6, [](double, double y) { return y > 3.4; }},
                      DashPlace{"Level6RockStream", 6, 2085, -6, 6, [](double, double y) { return y > 41.4; }}),
    [](const ::testing::TestParamInfo<DashPlace>& info) { return std::string(info.param.name); });

}  // namespace
