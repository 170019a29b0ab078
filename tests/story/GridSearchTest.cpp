// The game's search against the plain one on thousands of seeded random grids: the same path,
// the same parents and costs on every node, the same drawn path, search after search.
#include <cmath>
#include <sstream>

#include "LiteralAStar.h"
#include "StoryScene.h"
#include "platform/core/Random.h"

namespace storytest {
namespace {

/// What a search can leave on one node.
struct NodeState {
  long parent;
  int gCost, hCost;
  bool operator==(const NodeState&) const = default;
};

std::vector<NodeState> snapshot(AStarGrid& g) {
  std::vector<NodeState> out;
  for (Node& n : g.nodes) out.push_back({n.parent ? n.parent - g.nodes.data() : -1, n.gCost, n.hCost});
  return out;
}

void restore(AStarGrid& g, const std::vector<NodeState>& state) {
  for (size_t i = 0; i < g.nodes.size(); ++i) {
    g.nodes[i].parent = state[i].parent < 0 ? nullptr : &g.nodes[static_cast<size_t>(state[i].parent)];
    g.nodes[i].gCost = state[i].gCost;
    g.nodes[i].hCost = state[i].hCost;
  }
}

float between(zt::Random& rng, float lo, float hi) { return lo + (hi - lo) * rng.value(); }

/// A random grid: 1 to 20 cells a side (now and then 1 × 1), cells that may not divide the covered
/// size, anywhere in the world, over a wall layer whose cells may be larger or smaller than the grid's.
GridSpec randomSpec(zt::Random& rng) {
  static const float kResolutions[] = {1, 0.5f, 0.4f, 0.75f, 1.25f, 2};
  GridSpec spec;
  spec.resolution = kResolutions[rng.range(0, 6)];
  bool single = rng.range(0, 20) == 0;
  int columns = single ? 1 : rng.range(1, 21), rows = single ? 1 : rng.range(1, 21);
  // Up to 0.45 of a cell more or less still rounds to the same count.
  float slackX = rng.range(0, 3) == 0 ? between(rng, -0.45f, 0.45f) : 0;
  float slackY = rng.range(0, 3) == 0 ? between(rng, -0.45f, 0.45f) : 0;
  spec.size = {(static_cast<float>(columns) + slackX) * spec.resolution,
               (static_cast<float>(rows) + slackY) * spec.resolution};
  spec.position = {between(rng, -10, 10), between(rng, -10, 10), between(rng, -1, 1)};
  spec.diagonals = rng.range(0, 2) == 1;
  spec.drawPath = rng.range(0, 2) == 1;
  spec.tileSize = spec.resolution * (rng.range(0, 3) == 0 ? 2.0f : rng.range(0, 2) == 0 ? 0.5f : 1.0f);
  spec.tileOrigin = spec.position.xy() - spec.size * 0.5f - zt::Vec2(spec.tileSize, spec.tileSize);
  float density = between(rng, 0, 0.5f);
  int tileColumns = static_cast<int>(std::ceil(spec.size.x / spec.tileSize)) + 2;
  int tileRows = static_cast<int>(std::ceil(spec.size.y / spec.tileSize)) + 2;
  for (int y = 0; y < tileRows; ++y) {
    spec.rows.emplace_back();
    for (int x = 0; x < tileColumns; ++x) spec.rows.back() += rng.value() < density ? '0' : ' ';
  }
  return spec;
}

/// A search end: a node's centre, a solid node's centre, or any point in or well around the grid.
zt::Vec3 randomPoint(zt::Random& rng, AStarGrid& g, const GridSpec& spec) {
  int pick = rng.range(0, 4);
  if (pick == 0)
    return g.WorldPointFromNode(g.nodes[static_cast<size_t>(rng.range(0, static_cast<int>(g.nodes.size())))]);
  if (pick == 1)
    for (int tries = 0; tries < 8; ++tries) {
      Node& n = g.nodes[static_cast<size_t>(rng.range(0, static_cast<int>(g.nodes.size())))];
      if (n.isSolid) return g.WorldPointFromNode(n);
    }
  zt::Vec2 half = spec.size * 0.8f;
  return {spec.position.x + between(rng, -half.x, half.x), spec.position.y + between(rng, -half.y, half.y),
          between(rng, -2, 2)};
}

std::string describe(const GridSpec& spec, int round, zt::Vec3 from, zt::Vec3 to) {
  std::ostringstream out;
  out << "round " << round << ": size " << spec.size.x << " x " << spec.size.y << " at resolution " << spec.resolution
      << (spec.diagonals ? ", diagonals" : "") << "; from (" << from.x << ", " << from.y << ") to (" << to.x << ", "
      << to.y << ")";
  return out.str();
}

TEST(GridSearch, FindsThePlainSearchsPathAndLeavesTheSameCostsOnEveryGrid) {
  zt::test::TestEngine t(zt::test::fixtureAssets("story"), registerGameComponents);
  t.start("blank");
  zt::Random rng(20240611);
  int paths = 0, none = 0, diagonalPaths = 0, singles = 0;
  for (int round = 0; round < 2500; ++round) {
    GridSpec spec = randomSpec(rng);
    MadeGrid made = makeGrid(t, spec);
    AStarGrid& g = *made.grid;
    AStarPathfinding& p = *made.pathfinding;
    ASSERT_FALSE(g.nodes.empty());
    singles += g.nodes.size() == 1;
    // Costs and parents as earlier searches might have left them.
    for (Node& n : g.nodes)
      if (rng.range(0, 3) == 0) {
        n.gCost = rng.range(0, 60);
        n.hCost = rng.range(0, 60);
        n.parent = &g.nodes[static_cast<size_t>(rng.range(0, static_cast<int>(g.nodes.size())))];
      }
    for (int search = 0; search < 6; ++search) {
      zt::Vec3 from = randomPoint(rng, g, spec), to = randomPoint(rng, g, spec);
      const std::vector<NodeState> before = snapshot(g);
      const std::vector<Node*> drawBefore = p.draw;
      std::vector<Node*> fast = p.FindPath(from, to);
      const std::vector<NodeState> fastNodes = snapshot(g);
      const std::vector<Node*> fastDraw = p.draw;
      restore(g, before);
      p.draw = drawBefore;
      std::vector<Node*> plain = story_test::literalFindPath(p, from, to);
      ASSERT_EQ(cells(fast), cells(plain)) << describe(spec, round, from, to);
      ASSERT_EQ(fastNodes, snapshot(g)) << describe(spec, round, from, to);
      ASSERT_EQ(fastDraw, p.draw) << describe(spec, round, from, to);
      paths += !plain.empty();
      none += plain.empty();
      diagonalPaths += spec.diagonals && !plain.empty();
    }
    made.destroy();
  }
  // The rounds covered what they are meant to.
  EXPECT_GT(paths, 5000);
  EXPECT_GT(none, 2000);
  EXPECT_GT(diagonalPaths, 2500);
  EXPECT_GT(singles, 50);
}

}  // namespace
}  // namespace storytest
