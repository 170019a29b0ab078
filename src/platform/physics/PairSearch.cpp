#include "platform/physics/PairSearch.h"

#include <box2d/box2d.h>

// Box2D's broad phase finds pairs in a member template instantiated for the callback it is given;
// this one, for our search, first takes out of the move buffer the proxies whose own search could
// only find pairs the filter refuses, then lets Box2D's own run on the rest. Leaving such a search
// out changes no pair made nor the order they are made in: every pair the filter lets through has
// a listened body on one side, with a box overlapping the other's, so the proxy left out would have
// found only pairs that are refused, and a listened body's search never meets it.
template <>
void b2BroadPhase::UpdatePairs<zt::PairSearch>(zt::PairSearch* search) {
  for (int32 i = 0; i < m_moveCount; ++i) {
    int32 proxyId = m_moveBuffer[i];
    if (proxyId == e_nullProxy || search->searches(*this, proxyId)) continue;
    m_moveBuffer[i] = e_nullProxy;
    // Box2D clears the flag only for the proxies it searched for, and a search skips every proxy
    // still flagged with a higher id, trusting that proxy's own search to find the pair.
    m_tree.ClearMoved(proxyId);
  }
  UpdatePairs(&search->sieve());
}

namespace zt {

PairSearch::PairSearch(b2ContactManager& manager, b2ContactFilter& filter, std::span<b2Body* const> listened,
                       bool (*quiet)(b2Body&))
    : sieve_{manager, filter}, listened_(listened), quiet_(quiet) {}

void PairSearch::run() { sieve_.manager.m_broadPhase.UpdatePairs(this); }

void PairSearch::Sieve::AddPair(void* proxyA, void* proxyB) {
  b2Fixture* a = static_cast<b2FixtureProxy*>(proxyA)->fixture;
  b2Fixture* b = static_cast<b2FixtureProxy*>(proxyB)->fixture;
  if (a->GetBody() == b->GetBody() || !filter.ShouldCollide(a, b)) return;
  manager.AddPair(proxyA, proxyB);
}

bool PairSearch::searches(const b2BroadPhase& broadPhase, int32 proxyId) {
  auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(proxyId));
  if (!quiet_(*proxy->fixture->GetBody())) return true;
  if (!boxesFound_) findListenedBoxes(broadPhase);
  if (boxMissing_) return true;
  const b2AABB& box = broadPhase.GetFatAABB(proxyId);
  for (const b2AABB& listened : listenedBoxes_)
    if (b2TestOverlap(listened, box)) return true;
  return false;
}

namespace {
/// Finds the tree's proxy of one fixture's child among those overlapping the child's own box.
struct ProxyOf {
  const b2BroadPhase& broadPhase;
  const b2Fixture* fixture;
  int32 child;
  int32 found = b2BroadPhase::e_nullProxy;
  bool QueryCallback(int32 proxyId) {
    auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(proxyId));
    if (proxy->fixture != fixture || proxy->childIndex != child) return true;
    found = proxyId;
    return false;
  }
};
}  // namespace

void PairSearch::findListenedBoxes(const b2BroadPhase& broadPhase) {
  boxesFound_ = true;
  for (const b2Body* body : listened_) {
    // A disabled body has no proxies.
    if (!body->IsEnabled()) continue;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
      for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        // The tree's fattened box always holds the fixture's own box.
        ProxyOf of{broadPhase, f, child};
        broadPhase.Query(&of, f->GetAABB(child));
        if (of.found != b2BroadPhase::e_nullProxy)
          listenedBoxes_.push_back(broadPhase.GetFatAABB(of.found));
        else
          boxMissing_ = true;
      }
  }
}

}  // namespace zt
