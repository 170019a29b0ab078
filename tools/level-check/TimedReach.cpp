#include "level-check/TimedReach.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <utility>

namespace level_check {

namespace {

using Cell = zt::Vec2i;

constexpr std::array<Cell, 4> kDirs = {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}};
// The story player's test for a destination reached.
constexpr float kArrived = 0.00001f;
// Frames a state is kept ahead of the frame being expanded: longer than any one move.
constexpr int kRing = 32;
constexpr int32_t kNone = std::numeric_limits<int32_t>::max();

// A move as the player makes it: its offsets from where it starts, one per moving tick (the body
// goes straight towards the destination by at most `speed` a tick), and for each how many whole
// cells along the way it lies, so the cell whose square holds it is known.
struct MovePath {
  std::vector<zt::Vec2> offsets;
  std::vector<int> cells;
  size_t size() const { return offsets.size(); }
};

MovePath movePath(zt::Vec2 from, zt::Vec2 step, int cells, float speed) {
  MovePath out;
  zt::Vec2 p = from;
  zt::Vec2 to = from + step * static_cast<float>(cells);
  float side = step.length();
  while (zt::Vec2::distance(p, to) >= kArrived && out.size() < kRing / 2) {
    p = zt::moveTowards(p, to, speed);
    zt::Vec2 offset = p - from;
    out.offsets.push_back(offset);
    float along = side > 0 ? (offset.x * step.x + offset.y * step.y) / (side * side) : 0;
    out.cells.push_back(static_cast<int>(std::lround(along)));
  }
  return out;
}

class Search {
 public:
  Search(const ReachGrid& grid, const HazardTimeline& hazards, const PlayerMoves& moves, const ReachWindow& window)
      : grid_(grid), hazards_(hazards), moves_(moves), window_(window) {
    size_t cells = static_cast<size_t>(grid.width) * grid.height;
    reached_.assign(cells, false);
    slot_.assign(cells, -1);
    for (int i = 0; i < static_cast<int>(cells); ++i)
      if (grid.open[static_cast<size_t>(i)] && hazards.everDangerous(cellAt(i))) {
        slot_[static_cast<size_t>(i)] = static_cast<int32_t>(dangerous_.size());
        dangerous_.push_back(i);
      }
    best_.assign(static_cast<size_t>(kRing) * dangerous_.size() * kDirs.size(), kNone);
    // Every cell has the same size, so the moves are worked out once, from the start's centre.
    zt::Vec2 c0 = grid.centres[static_cast<size_t>(index(grid.start))];
    for (size_t d = 0; d < kDirs.size(); ++d) {
      zt::Vec2 unit = step(d);
      walk_[d] = movePath(c0, unit, 1, moves.stepSpeed);
      for (int r = 1; r <= moves.dashReach && r < static_cast<int>(dash_[d].size()); ++r)
        dash_[d][static_cast<size_t>(r)] = movePath(c0, unit, r, moves.dashSpeed);
    }
  }

  std::vector<bool> run() {
    std::vector<int> sources = flood({index(grid_.start)});
    if (!reached_[static_cast<size_t>(index(grid_.start))]) {
      reached_[static_cast<size_t>(index(grid_.start))] = true;
      sources.push_back(index(grid_.start));
    }
    while (!sources.empty()) sources = flood(cross(sources));
    return reached_;
  }

 private:
  int index(Cell c) const { return c.x + c.y * grid_.width; }
  Cell cellAt(int i) const { return {i % grid_.width, i / grid_.width}; }
  bool onGrid(Cell c) const { return c.x >= 0 && c.y >= 0 && c.x < grid_.width && c.y < grid_.height; }
  bool open(Cell c) const { return onGrid(c) && grid_.open[static_cast<size_t>(index(c))]; }
  bool dangerous(Cell c) const { return onGrid(c) && slot_[static_cast<size_t>(index(c))] >= 0; }
  zt::Vec2 step(size_t d) const {
    // The world step between neighbouring centres (a cell's side, along the direction).
    Cell a{0, 0};
    Cell b = kDirs[d];
    if (!onGrid(b)) return zt::Vec2(static_cast<float>(b.x), static_cast<float>(b.y));
    return grid_.centres[static_cast<size_t>(index(b))] - grid_.centres[static_cast<size_t>(index(a))];
  }

  // Floods the safe open cells from `from`; returns every cell newly reached that way (the
  // starting cells included when they are new and safe).
  std::vector<int> flood(const std::vector<int>& from) {
    std::vector<int> added;
    std::deque<int> queue;
    for (int i : from) {
      if (dangerous(cellAt(i)) || !grid_.open[static_cast<size_t>(i)] || reached_[static_cast<size_t>(i)]) continue;
      reached_[static_cast<size_t>(i)] = true;
      added.push_back(i);
      queue.push_back(i);
    }
    while (!queue.empty()) {
      Cell c = cellAt(queue.front());
      queue.pop_front();
      for (Cell d : kDirs) {
        Cell n{c.x + d.x, c.y + d.y};
        if (!open(n) || dangerous(n) || reached_[static_cast<size_t>(index(n))]) continue;
        reached_[static_cast<size_t>(index(n))] = true;
        added.push_back(index(n));
        queue.push_back(index(n));
      }
    }
    return added;
  }

  // Whether the player, leaving `c` at frame `t` along `move` along `d` and standing at its end in
  // the frame after, touches nothing deadly on the way. Its position in frame t + k is
  // met by the shapes as frame t + k − 1 left them.
  bool survives(Cell c, size_t d, const MovePath& move, int t) const {
    zt::Vec2 from = grid_.centres[static_cast<size_t>(index(c))];
    for (size_t k = 0; k <= move.size(); ++k) {
      size_t i = std::min(k, move.size() - 1);
      int cells = move.cells[i];
      Cell at{c.x + kDirs[d].x * cells, c.y + kDirs[d].y * cells};
      if (hazards_.deadlyAt(at, from + move.offsets[i], t + static_cast<int>(k))) return false;
    }
    return true;
  }

  // Whether a state at least as good is already waiting at (`c`, `t`, `d`): the move that would
  // reach it need not be tried.
  bool alreadyThere(Cell c, int t, size_t d, int32_t ready) const {
    if (t >= window_.last || !onGrid(c)) return false;
    int32_t s = slot_[static_cast<size_t>(index(c))];
    if (s < 0) return reached_[static_cast<size_t>(index(c))];
    return best_[key(t, s, d)] <= ready;
  }
  size_t key(int t, int32_t s, size_t d) const {
    return (static_cast<size_t>(t % kRing) * dangerous_.size() + static_cast<size_t>(s)) * kDirs.size() + d;
  }

  // The player stands (a choice frame) in `c` at frame `t`, having moved along `d` last, and may
  // dash again from frame `ready`.
  void arrive(Cell c, int t, size_t d, int32_t ready, std::vector<int>& safeFound) {
    if (t >= window_.last) return;
    int i = index(c);
    int32_t s = slot_[static_cast<size_t>(i)];
    if (s < 0) {
      if (!reached_[static_cast<size_t>(i)]) safeFound.push_back(i);
      return;
    }
    reached_[static_cast<size_t>(i)] = true;
    size_t k = key(t, s, d);
    if (best_[k] == kNone) live_[static_cast<size_t>(t % kRing)].push_back(k);
    if (ready < best_[k]) best_[k] = ready;
  }

  void tryWalk(Cell c, size_t d, int t, int32_t ready, std::vector<int>& safeFound) {
    Cell n{c.x + kDirs[d].x, c.y + kDirs[d].y};
    int at = t + static_cast<int>(walk_[d].size()) + 1;
    if (!open(n) || alreadyThere(n, at, d, ready) || !survives(c, d, walk_[d], t)) return;
    arrive(n, at, d, ready, safeFound);
  }

  // How many cells a dash along `d` from `c` covers: it stops short of the first closed cell.
  int dashReach(Cell c, size_t d) const {
    int reach = 0;
    while (reach < moves_.dashReach && open({c.x + kDirs[d].x * (reach + 1), c.y + kDirs[d].y * (reach + 1)})) ++reach;
    return reach;
  }

  void tryDash(Cell c, size_t d, int t, std::vector<int>& safeFound) {
    int reach = dashReach(c, d);
    if (reach == 0) return;
    const MovePath& move = dash_[d][static_cast<size_t>(reach)];
    Cell land{c.x + kDirs[d].x * reach, c.y + kDirs[d].y * reach};
    int at = t + static_cast<int>(move.size()) + 1;
    int32_t ready = t + moves_.dashCooldownTicks;
    if (alreadyThere(land, at, d, ready) || !survives(c, d, move, t)) return;
    arrive(land, at, d, ready, safeFound);
  }

  // From the newly reached safe cells `sources`, crosses the dangerous cells frame by frame over
  // the window; returns the safe cells found on the far sides, not yet reached.
  std::vector<int> cross(const std::vector<int>& sources) {
    struct Walk {
      Cell from;
      size_t d;
    };
    std::vector<Walk> walks, dashes;
    for (int i : sources) {
      Cell s = cellAt(i);
      for (size_t d = 0; d < kDirs.size(); ++d) {
        Cell n{s.x + kDirs[d].x, s.y + kDirs[d].y};
        if (open(n) && (dangerous(n) || dangerous(s))) walks.push_back({s, d});
        // A dash goes the way the player came: from the cell behind.
        Cell behind{s.x - kDirs[d].x, s.y - kDirs[d].y};
        int reach = dashReach(s, d);
        bool overDanger = false;
        for (int k = 1; k <= reach; ++k) overDanger |= dangerous({s.x + kDirs[d].x * k, s.y + kDirs[d].y * k});
        if (moves_.dash && open(behind) && overDanger) dashes.push_back({s, d});
      }
    }
    std::vector<int> safeFound;
    if (walks.empty() && dashes.empty()) return safeFound;
    for (auto& l : live_) l.clear();
    std::fill(best_.begin(), best_.end(), kNone);
    for (int t = window_.first; t < window_.last; ++t) {
      for (const Walk& w : walks) tryWalk(w.from, w.d, t, t, safeFound);
      for (const Walk& w : dashes) tryDash(w.from, w.d, t, safeFound);
      std::vector<size_t> now = std::move(live_[static_cast<size_t>(t % kRing)]);
      live_[static_cast<size_t>(t % kRing)].clear();
      for (size_t key : now) {
        int32_t ready = best_[key];
        best_[key] = kNone;
        size_t d = key % kDirs.size();
        Cell c = cellAt(dangerous_[key / kDirs.size() % dangerous_.size()]);
        for (size_t e = 0; e < kDirs.size(); ++e) tryWalk(c, e, t, ready, safeFound);
        // Standing still needs the way it last moved to be shut: it holds that way and waits.
        Cell ahead{c.x + kDirs[d].x, c.y + kDirs[d].y};
        if (!open(ahead) && !alreadyThere(c, t + 1, d, ready) &&
            !hazards_.deadlyAt(c, grid_.centres[static_cast<size_t>(index(c))], t))
          arrive(c, t + 1, d, ready, safeFound);
        if (moves_.dash && ready <= t) tryDash(c, d, t, safeFound);
      }
    }
    return safeFound;
  }

  const ReachGrid& grid_;
  const HazardTimeline& hazards_;
  PlayerMoves moves_;
  ReachWindow window_;
  std::vector<bool> reached_;
  std::vector<int32_t> slot_;   // by cell: its place among the dangerous cells, or -1
  std::vector<int> dangerous_;  // the dangerous open cells
  std::vector<int32_t> best_;   // by (frame in the ring, dangerous cell, direction): earliest dash
  std::array<std::vector<size_t>, kRing> live_;
  std::array<MovePath, 4> walk_;
  std::array<std::array<MovePath, 4>, 4> dash_;
};

}  // namespace

std::vector<bool> reachableCells(const ReachGrid& grid, const HazardTimeline& hazards, const PlayerMoves& moves,
                                 const ReachWindow& window) {
  return Search(grid, hazards, moves, window).run();
}

}  // namespace level_check
