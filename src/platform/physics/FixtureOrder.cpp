#include "platform/physics/FixtureOrder.h"

#include <cstdint>

#include <box2d/box2d.h>

namespace {

// Box2D has no call that reorders a body's fixtures, and the links are private. An explicit
// instantiation may name private members (the usual access checks do not apply to it), so the
// template below hands out pointers to the two links, read and written nowhere else.
template <class Tag, typename Tag::Type Member>
struct Reach {
  friend typename Tag::Type member(Tag) { return Member; }
};
struct BodyFixtures {
  using Type = b2Fixture* b2Body::*;
  friend Type member(BodyFixtures);
};
struct FixtureNext {
  using Type = b2Fixture* b2Fixture::*;
  friend Type member(FixtureNext);
};
template struct Reach<BodyFixtures, &b2Body::m_fixtureList>;
template struct Reach<FixtureNext, &b2Fixture::m_next>;

}  // namespace

namespace zt {

bool putOldestFixtureFirst(b2Body& body, const void* owner) {
  for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
    if (f->GetUserData().pointer != reinterpret_cast<uintptr_t>(owner)) return false;
  b2Fixture* turned = nullptr;
  b2Fixture* f = body.*member(BodyFixtures{});
  while (f) {
    b2Fixture* next = f->*member(FixtureNext{});
    f->*member(FixtureNext{}) = turned;
    turned = f;
    f = next;
  }
  body.*member(BodyFixtures{}) = turned;
  return true;
}

}  // namespace zt
