#include "platform/physics/Physics2D.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

namespace zt {
namespace {
Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;
}  // namespace

/// Collects new contacts during the step; hooks run only after it (they may destroy objects).
class Physics2D::Listener : public b2ContactListener {
 public:
  std::vector<Contact> begun;
  void BeginContact(b2Contact* contact) override {
    Collider2D* a = colliderOf(contact->GetFixtureA());
    Collider2D* b = colliderOf(contact->GetFixtureB());
    if (!a || !b || a == b) return;
    if (!a->isTrigger && !b->isTrigger) return;
    begun.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b)});
  }
};

// ---- Colliders -----------------------------------------------------------------------------

Collider2D::~Collider2D() {
  if (registered_)
    if (auto* engine = Engine::currentOrNull()) engine->physics().remove(*this);
}

void Collider2D::describe(Fields& f) {
  f.value("isTrigger", isTrigger);
  f.value("offset", offset);
  f.value("layer", layer);
}

void Collider2D::onCreate() { Engine::current().physics().add(*this); }

void Collider2D::onDestroy() {
  if (registered_) Engine::current().physics().remove(*this);
}

bool Collider2D::live() const { return isActiveAndEnabled(); }

bool Collider2D::contains(Vec2 point) const {
  for (auto* f : fixtures_)
    if (f->TestPoint(toB2(point))) return true;
  return false;
}

b2Fixture* Collider2D::addFixture(b2Body& body, const b2Shape& shape) {
  b2FixtureDef def;
  def.shape = &shape;
  def.isSensor = true;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  b2Fixture* f = body.CreateFixture(&def);
  fixtures_.push_back(f);
  return f;
}

void BoxCollider2D::describe(Fields& f) {
  Collider2D::describe(f);
  f.value("size", size);
}

void BoxCollider2D::makeFixtures(b2Body& body) {
  b2PolygonShape box;
  box.SetAsBox(size.x / 2, size.y / 2, toB2(offset), 0);
  addFixture(body, box);
}

void CircleCollider2D::describe(Fields& f) {
  Collider2D::describe(f);
  f.value("radius", radius);
}

void CircleCollider2D::makeFixtures(b2Body& body) {
  b2CircleShape circle;
  circle.m_radius = radius;
  circle.m_p = toB2(offset);
  addFixture(body, circle);
}

void Rigidbody2D::movePosition(Vec2 position) {
  pending_ = true;
  target_ = position;
}

void Rigidbody2D::onCreate() { Engine::current().physics().add(*this); }

void Rigidbody2D::onDestroy() {
  if (registered_) Engine::current().physics().remove(*this);
}

Rigidbody2D::~Rigidbody2D() {
  if (registered_)
    if (auto* engine = Engine::currentOrNull()) engine->physics().remove(*this);
}

// ---- The world ------------------------------------------------------------------------------

Physics2D::Physics2D() : world_(std::make_unique<b2World>(b2Vec2(0, 0))), listener_(std::make_unique<Listener>()) {
  world_->SetContactListener(listener_.get());
  // Sleeping bodies miss contacts.
  world_->SetAllowSleeping(false);
  // Bodies are only ever placed, never pushed: there is no impact time to solve for.
  world_->SetContinuousPhysics(false);
}

Physics2D::~Physics2D() {
  for (auto* c : colliders_) {
    c->registered_ = false;
    c->fixtures_.clear();
    c->body_ = nullptr;
  }
  for (auto* b : rigidbodies_) b->registered_ = false;
}

void Physics2D::add(Rigidbody2D& body) {
  if (body.registered_) return;
  body.registered_ = true;
  rigidbodies_.push_back(&body);
}

void Physics2D::remove(Rigidbody2D& body) {
  if (!body.registered_) return;
  body.registered_ = false;
  rigidbodies_.erase(std::remove(rigidbodies_.begin(), rigidbodies_.end(), &body), rigidbodies_.end());
}

void Physics2D::applyMoves() {
  for (auto* rb : rigidbodies_) {
    if (!rb->pending_) continue;
    rb->pending_ = false;
    GameObject& object = rb->gameObject();
    object.setPosition(Vec3(rb->target_.x, rb->target_.y, object.position().z));
  }
}

Physics2D::BodyEntry& Physics2D::bodyFor(GameObject& object) {
  for (auto& entry : bodies_)
    if (entry.object == &object) return entry;
  Rigidbody2D* rb = object.get<Rigidbody2D>();
  b2BodyDef def;
  // Box2D reports contacts only where one body is dynamic, so everything that moves is dynamic.
  def.type = rb ? b2_dynamicBody : b2_staticBody;
  def.gravityScale = 0;
  def.allowSleep = false;
  def.fixedRotation = true;
  float degrees;
  Vec3 p = object.position(degrees);
  def.position = {p.x, p.y};
  def.angle = degrees * kRadiansPerDegree;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&object);
  b2Body* body = world_->CreateBody(&def);
  bodies_.push_back({body, &object});
  return bodies_.back();
}

void Physics2D::add(Collider2D& collider) {
  if (collider.registered_) return;
  collider.registered_ = true;
  BodyEntry& entry = bodyFor(collider.gameObject());
  if (!collider.turnsWithObject() && entry.turns) {
    entry.turns = false;
    entry.body->SetTransform(entry.body->GetPosition(), 0);
  }
  collider.body_ = entry.body;
  collider.makeFixtures(*collider.body_);
  collider.lastLive_ = true;
  colliders_.push_back(&collider);
}

void Physics2D::remove(Collider2D& collider) {
  if (!collider.registered_) return;
  collider.registered_ = false;
  for (auto* f : collider.fixtures_) collider.body_->DestroyFixture(f);
  collider.fixtures_.clear();
  dropBodyIfUnused(collider.body_);
  collider.body_ = nullptr;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
}

void Physics2D::dropBodyIfUnused(b2Body* body) {
  if (!body || body->GetFixtureList()) return;
  bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(), [body](const BodyEntry& e) { return e.body == body; }),
                bodies_.end());
  world_->DestroyBody(body);
}

void Physics2D::sync() {
  // While nothing is turned, and nothing was at the last sync, every body's angle is 0 already:
  // only positions are compared, as on the classic scene's every line cast. (Bodies are made in
  // create hooks, which run in the engine's world only, so the first body's world is everyone's.)
  bool turned = !bodies_.empty() && bodies_.front().object->world().anyTurned();
  bool angles = turned || turnedAtLastSync_;
  turnedAtLastSync_ = turned;
  for (auto& entry : bodies_) {
    b2Body* b = entry.body;
    GameObject* object = entry.object;
    if (angles) {
      float degrees;
      Vec3 p = object->position(degrees);
      float angle = entry.turns ? degrees * kRadiansPerDegree : 0.0f;
      if (b->GetPosition().x != p.x || b->GetPosition().y != p.y || b->GetAngle() != angle)
        b->SetTransform({p.x, p.y}, angle);
    } else {
      Vec3 p = object->position();
      if (b->GetPosition().x != p.x || b->GetPosition().y != p.y) b->SetTransform({p.x, p.y}, 0);
    }
    bool active = object->activeInHierarchy();
    if (b->IsEnabled() != active) b->SetEnabled(active);
  }
  for (auto* c : colliders_) {
    bool live = c->enabled();
    if (live == c->lastLive_) continue;
    c->lastLive_ = live;
    b2Filter filter;
    if (!live) filter.maskBits = 0;
    for (auto* f : c->fixtures_) f->SetFilterData(filter);
  }
}

std::vector<Physics2D::Contact> Physics2D::step(World& /*world*/) {
  applyMoves();
  sync();
  listener_->begun.clear();
  world_->Step(static_cast<float>(GameClock::kStep), 1, 1);
  return std::move(listener_->begun);
}

std::vector<Collider2D*> Physics2D::overlapPoint(Vec2 point) const {
  std::vector<Collider2D*> out;
  for (auto* c : colliders_)
    if (c->layer != kIgnoreLineCasts && c->live() && c->contains(point)) out.push_back(c);
  return out;
}

Collider2D* Physics2D::linecast(Vec2 from, Vec2 to) const {
  // Objects moved directly since the last step are seen where they are; moves requested through
  // bodies in this tick are not applied until the step.
  const_cast<Physics2D*>(this)->sync();
  // Box2D's ray cast misses a shape that holds the start point, so ask for that first.
  for (auto* c : colliders_)
    if (c->layer != kIgnoreLineCasts && c->live() && c->contains(from)) return c;
  if (from == to) return nullptr;

  struct Closest : b2RayCastCallback {
    Collider2D* hit = nullptr;
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
      Collider2D* c = colliderOf(f);
      if (!c || c->layer == kIgnoreLineCasts || !c->live()) return -1;  // pass through
      hit = c;
      return fraction;  // clip the ray here; nearer hits still report
    }
  } closest;
  world_->RayCast(&closest, toB2(from), toB2(to));
  return closest.hit;
}

Collider2D* linecast(Vec2 from, Vec2 to) { return Engine::current().physics().linecast(from, to); }

}  // namespace zt
