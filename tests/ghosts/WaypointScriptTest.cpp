// Reading waypoint scripts: line breaks, the two number kinds and the empty-line separator.
#include "ghosts/WaypointScript.h"

#include <gtest/gtest.h>

namespace {

using Points = std::vector<zt::Vec2>;

TEST(WaypointScript, SplitsAtTheFirstEmptyLineWithBothLineBreakKinds) {
  struct Case {
    const char* text;
    Points exit, scatter;
  } cases[] = {
      {"1.5 2\n3 4\n\n5 6\n7 8", {{1.5f, 2}, {3, 4}}, {{5, 6}, {7, 8}}},
      {"1.5 2\r\n3 4\r\n\r\n5 6\r\n7 8\r\n", {{1.5f, 2}, {3, 4}}, {{5, 6}, {7, 8}}},
      // Empty lines after the first are skipped; the exit path ends at the first.
      {"1 2\n\n\n5 6\n\n7 8\n", {{1, 2}}, {{5, 6}, {7, 8}}},
      {"1 2\n3 4", {{1, 2}, {3, 4}}, {}},
      {"\n5 6", {}, {{5, 6}}},
      {"", {}, {}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(WaypointScript::exitPath(c.text), c.exit) << c.text;
    EXPECT_EQ(WaypointScript::scatterLoop(c.text), c.scatter) << c.text;
  }
}

TEST(WaypointScript, ScatterNumbersAreWholeAndLinesMustHoldTwoNumbers) {
  // A half tile is allowed on the exit path only; malformed lines give no point.
  EXPECT_EQ(WaypointScript::scatterLoop("\n2.5 3\n4 5\n6\n7  8\n1e1 2\nnan 1"), (Points{{4, 5}}));
  EXPECT_EQ(WaypointScript::exitPath("-0.5 3\n1e1 2\ninf 1\n2 x\n12.25 17"), (Points{{-0.5f, 3}, {12.25f, 17}}));
  // A carriage return is only part of a break when a line feed follows it.
  EXPECT_EQ(WaypointScript::scatterLoop("\n4 5\r"), Points{});
}

}  // namespace
