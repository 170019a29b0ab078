#pragma once
// The working memory of the path searches over one grid, kept between searches so that a search
// allocates nothing per node it expands.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "story/Node.h"

class AStarGrid;

/// Runs best-first searches over a grid's nodes. The open list is a binary heap that pops nodes in
/// exactly the order of a list kept in descending `fCost`, to which each expansion's newly found
/// nodes are merged (stable-sorted by descending `fCost`, each placed before older entries of equal
/// `fCost`) and from whose end the next node is taken. Generation stamps say which nodes the search
/// under way has opened or closed, so nothing is cleared between searches.
class GridSearch {
 public:
  /// Searches `grid` from `start` to `goal`; every node it discovers gets its parent and costs, the
  /// start node keeps the ones it has. Returns whether `goal` was reached.
  bool run(AStarGrid& grid, Node& start, Node& goal);

 private:
  /// An open-list entry: the pop order in one number (lower pops first) and the node.
  struct Entry {
    uint64_t key;
    Node* node;
  };
  /// Starts a new generation of stamps for a grid of `nodeCount` nodes.
  void beginSearch(size_t nodeCount);
  void push(Entry entry);
  Node* pop();

  std::vector<uint32_t> stamps_;
  std::vector<Entry> heap_;
  uint32_t openStamp_ = 0;  ///< stamp of the open nodes of the search under way; closed ones have one more
};
