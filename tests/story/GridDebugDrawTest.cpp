// With debug drawing on, a grid shows every cell (walls yellow, floor white) and the last path
// found shows red; with it off nothing is queued.
#include <map>

#include "StoryScene.h"
#include "platform/render/DebugDraw.h"

namespace storytest {
namespace {

TEST(GridDebugDraw, CellsAndTheLastPathAreQueuedOnlyWithDebugDrawingOn) {
  const zt::Color yellow{1, 1, 0, 1}, white{1, 1, 1, 1}, red{1, 0, 0, 1};
  for (bool on : {false, true}) {
    zt::test::TestEngine t(zt::test::fixtureAssets("story"), registerGameComponents, 1, on);
    t.start("blank");
    MadeGrid made = makeGrid(t, gridSpec({4, 3}, 0.5f, {2, 1.5f}, {"   ", " 0 ", "   "}));
    made.grid->showGrid = true;
    made.pathfinding->drawPath = true;
    ASSERT_EQ(made.pathfinding->FindPath({0.25f, 0.25f}, {0.25f, 2.25f}).size(), 4u);
    t.frames(1);
    const auto& boxes = zt::Engine::current().system<zt::DebugDrawQueue>()->boxes();
    if (!on) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    std::map<std::string, int> counts;
    for (auto& b : boxes) {
      EXPECT_EQ(b.size, zt::Vec2(0.5f, 0.5f));
      counts[b.color == yellow ? "yellow" : b.color == white ? "white" : b.color == red ? "red" : "other"]++;
    }
    EXPECT_EQ(counts, (std::map<std::string, int>{{"red", 4}, {"white", 44}, {"yellow", 4}}));
    EXPECT_EQ(boxes.back().center, zt::Vec2(0.25f, 2.25f)) << "the path's goal comes last";

    made.grid->showGrid = false;
    made.pathfinding->drawPath = false;
    t.frames(1);
    EXPECT_TRUE(boxes.empty());
  }
}

}  // namespace
}  // namespace storytest
