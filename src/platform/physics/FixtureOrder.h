#pragma once
// The order of a Box2D body's fixture list, put right for destroying them oldest first.
// Engine-internal: Physics2D uses it when a collider leaves.

class b2Body;

namespace zt {

/// Turns `body`'s fixture list round when every fixture on it carries `owner` as its user data:
/// Box2D keeps the list newest first, and `b2Body::DestroyFixture` looks for the fixture from its
/// head, so destroying a collider's fixtures in the order they were made walked the whole list
/// for each (a tile layer's thousands of boxes: a walk over thousands, thousands of times).
/// Oldest first, each is at the head. Box2D's own work is the same, in the same order: the list
/// ends empty either way and nothing reads it in between. Returns whether it turned the list.
bool putOldestFixtureFirst(b2Body& body, const void* owner);

}  // namespace zt
