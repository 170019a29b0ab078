#pragma once
// The broad phase's search for new pairs, spared where it could only find pairs the contact
// filter refuses. Engine-internal: Physics2D runs it in its step.
#include <span>
#include <vector>

#include <box2d/b2_collision.h>
#include <box2d/b2_types.h>

class b2Body;
class b2BroadPhase;
class b2ContactFilter;
class b2ContactManager;

namespace zt {

/// Box2D's search for the pairs of the proxies moved since the last search, each new pair handed
/// to the contact manager unless the filter refuses it.
///
/// Every proxy that moves out of its fattened box asks the one tree of all proxies what overlaps
/// it, and a crowd of actors that hear only the player finds the more of each other the more
/// there are, pairs the filter then refuses. So a proxy of a quiet body (one that hears only
/// named objects and that nobody hears by name or hears everything) does not search when no
/// proxy of a listened body (any other) overlaps its box: every pair it could find would be
/// refused. The pairs made, and the order they are made in, are those of Box2D's own search.
class PairSearch {
 public:
  /// `listened` holds every body a quiet body can pair with; `quiet` tells the quiet ones.
  PairSearch(b2ContactManager& manager, b2ContactFilter& filter, std::span<b2Body* const> listened,
             bool (*quiet)(b2Body&));
  /// Finds the new pairs and makes their contacts.
  void run();

  /// Hands the pairs found to the contact manager, leaving out at once those the filter would
  /// refuse there (after a look through the contacts a body already has).
  struct Sieve {
    b2ContactManager& manager;
    b2ContactFilter& filter;
    /// Broad-phase use: a pair found.
    void AddPair(void* proxyA, void* proxyB);
  };

  /// Broad-phase use: whether the proxy's own search may find a pair the filter lets through.
  bool searches(const b2BroadPhase& broadPhase, int32 proxyId);
  /// Broad-phase use: where the pairs found go.
  Sieve& sieve() { return sieve_; }

 private:
  /// The fattened boxes of the listened bodies' proxies, as the tree holds them.
  void findListenedBoxes(const b2BroadPhase& broadPhase);
  Sieve sieve_;
  std::span<b2Body* const> listened_;
  bool (*quiet_)(b2Body&);
  std::vector<b2AABB> listenedBoxes_;
  bool boxesFound_ = false;
  // Never so, but should a proxy not be found, every proxy searches as Box2D's own would.
  bool boxMissing_ = false;
};

}  // namespace zt
