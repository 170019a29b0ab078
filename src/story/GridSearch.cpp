#include "story/GridSearch.h"

#include <algorithm>
#include <limits>

#include "story/AStarGrid.h"

namespace {

// The open list the search reproduces is kept in descending fCost and taken from its end. Each
// expansion's new nodes are stable-sorted by descending fCost and merged in ahead of older entries
// of equal fCost. So of two entries of equal fCost the one from the earlier expansion is taken
// first, and within one expansion the one found later (nearer the end after the stable sort) is
// taken first. The key orders by fCost, then by expansion, then by the reverse of the finding order.
constexpr int kFoundBits = 3;  // at most 8 neighbours per expansion
constexpr uint64_t kLastFound = (1u << kFoundBits) - 1;

uint64_t popKey(uint32_t fCostFromStart, uint64_t expansion, uint64_t foundIndex) {
  return static_cast<uint64_t>(fCostFromStart) << 32 | expansion << kFoundBits | (kLastFound - foundIndex);
}

bool popsLater(uint64_t a, uint64_t b) { return a > b; }

}  // namespace

void GridSearch::beginSearch(size_t nodeCount) {
  if (stamps_.size() != nodeCount) {
    stamps_.assign(nodeCount, 0);
    openStamp_ = 0;
  }
  // Stamps of earlier searches must never look like this one's: start afresh before they wrap.
  if (openStamp_ >= std::numeric_limits<uint32_t>::max() - 2) {
    std::fill(stamps_.begin(), stamps_.end(), 0);
    openStamp_ = 0;
  }
  openStamp_ += 2;
  heap_.clear();
}

void GridSearch::push(Entry entry) {
  heap_.push_back(entry);
  std::push_heap(heap_.begin(), heap_.end(), [](const Entry& a, const Entry& b) { return popsLater(a.key, b.key); });
}

Node* GridSearch::pop() {
  std::pop_heap(heap_.begin(), heap_.end(), [](const Entry& a, const Entry& b) { return popsLater(a.key, b.key); });
  Node* node = heap_.back().node;
  heap_.pop_back();
  return node;
}

bool GridSearch::run(AStarGrid& grid, Node& start, Node& goal) {
  beginSearch(grid.nodes.size());
  Node* const first = grid.nodes.data();
  const uint32_t open = openStamp_, closed = openStamp_ + 1;
  // Every discovered node's gCost is the start's plus its path cost, so keys count from the start's
  // gCost, whatever an earlier search left there.
  const int startG = start.gCost;
  uint64_t expansion = 0;
  stamps_[static_cast<size_t>(&start - first)] = open;
  push({0, &start});
  while (!heap_.empty()) {
    Node* current = pop();
    stamps_[static_cast<size_t>(current - first)] = closed;
    if (current == &goal) return true;
    ++expansion;
    uint64_t found = 0;
    grid.forEachNeighbor(*current, [&](Node& n, int stepCost) {
      uint32_t& stamp = stamps_[static_cast<size_t>(&n - first)];
      if (n.isSolid || stamp == open || stamp == closed) return;
      stamp = open;
      n.parent = current;
      n.gCost = current->gCost + stepCost;
      n.hCost = manhattanDistance(n, goal);
      push({popKey(static_cast<uint32_t>(n.gCost - startG + n.hCost), expansion, found++), &n});
    });
  }
  return false;
}
