#include "platform/physics/Physics2D.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/FixtureOrder.h"
#include "platform/physics/PairSearch.h"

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

/// Makes no contact between two objects where neither has a trigger-enter hook that hears the
/// other: nothing could come of it. Fixtures whose filter bits keep them apart stay apart.
class Physics2D::Filter : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override {
    if (!b2ContactFilter::ShouldCollide(fixtureA, fixtureB)) return false;
    const BodyEntry& a = *entryOf(fixtureA);
    const BodyEntry& b = *entryOf(fixtureB);
    return hears(a, b) || hears(b, a);
  }

 private:
  static const BodyEntry* entryOf(b2Fixture* f) {
    return reinterpret_cast<const BodyEntry*>(f->GetBody()->GetUserData().pointer);
  }
  static bool hears(const BodyEntry& self, const BodyEntry& other) {
    if (self.hearsAll) return true;
    for (uint32_t name : self.heard)
      if (name == other.name) return true;
    return false;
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

Physics2D::Physics2D(World& world)
    : objects_(world),
      world_(std::make_unique<b2World>(b2Vec2(0, 0))),
      listener_(std::make_unique<Listener>()),
      filter_(std::make_unique<Filter>()) {
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(filter_.get());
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
  if (auto it = bodyOf_.find(&object); it != bodyOf_.end()) return *it->second;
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
  auto entry = std::make_unique<BodyEntry>();
  entry->object = &object;
  entry->order = nextBodyOrder_++;
  readHearing(*entry);
  def.userData.pointer = reinterpret_cast<uintptr_t>(entry.get());
  entry->body = world_->CreateBody(&def);
  bodyOf_[&object] = entry.get();
  bodies_.push_back(std::move(entry));
  return *bodies_.back();
}

uint32_t Physics2D::nameNumber(std::string_view name) {
  auto [it, added] = names_.try_emplace(std::string(name), static_cast<uint32_t>(names_.size()));
  return it->second;
}

void Physics2D::readHearing(BodyEntry& entry) {
  hearingChanged_ = true;
  entry.name = nameNumber(entry.object->name());
  entry.hearsAll = false;
  entry.heard.clear();
  for (auto& c : entry.object->components()) {
    if (!c->hearsTriggerEnter()) continue;
    std::span<const std::string_view> partners = c->triggerPartners();
    if (partners.empty()) entry.hearsAll = true;
    for (std::string_view partner : partners) entry.heard.push_back(nameNumber(partner));
  }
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
  newContacts_ = true;
  collider.lastLive_ = true;
  collider.order_ = nextColliderOrder_++;
  // A collider switched off before it joined has its fixtures made as if on; the next look at the
  // colliders' flags sets them.
  if (!collider.enabled()) collidersDue_ = true;
  colliders_.push_back(&collider);
}

void Physics2D::remove(Collider2D& collider) {
  if (!collider.registered_) return;
  collider.registered_ = false;
  // Destroyed in the order they were made, as always; with the list oldest first each is found at
  // once (a body shared with another collider keeps its list as it is).
  if (collider.body_) putOldestFixtureFirst(*collider.body_, &collider);
  for (auto* f : collider.fixtures_) collider.body_->DestroyFixture(f);
  collider.fixtures_.clear();
  dropBodyIfUnused(collider.body_);
  collider.body_ = nullptr;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
}

void Physics2D::dropBodyIfUnused(b2Body* body) {
  if (!body || body->GetFixtureList()) return;
  auto it = std::find_if(bodies_.begin(), bodies_.end(), [body](const auto& e) { return e->body == body; });
  if (it != bodies_.end()) {
    BodyEntry* entry = it->get();
    due_.erase(std::remove(due_.begin(), due_.end(), entry), due_.end());
    bodyOf_.erase(entry->object);
    bodies_.erase(it);
    hearingChanged_ = true;
  }
  world_->DestroyBody(body);
}

void Physics2D::refilter(GameObject& object) {
  auto it = bodyOf_.find(&object);
  if (it == bodyOf_.end()) return;
  readHearing(*it->second);
  for (b2Fixture* f = it->second->body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

void Physics2D::queueBodies(const GameObject& object) {
  if (auto it = bodyOf_.find(&object); it != bodyOf_.end() && !it->second->due) {
    it->second->due = true;
    due_.push_back(it->second);
  }
  for (const GameObject* child : object.children()) queueBodies(*child);
}

void Physics2D::syncBody(BodyEntry& entry, bool angles) {
  b2Body* b = entry.body;
  GameObject* object = entry.object;
  if (angles) {
    float degrees;
    Vec3 p = object->position(degrees);
    float angle = entry.turns ? degrees * kRadiansPerDegree : 0.0f;
    if (b->GetPosition().x != p.x || b->GetPosition().y != p.y || b->GetAngle() != angle) {
      b->SetTransform({p.x, p.y}, angle);
      newContacts_ = true;
    }
  } else {
    Vec3 p = object->position();
    if (b->GetPosition().x != p.x || b->GetPosition().y != p.y) {
      b->SetTransform({p.x, p.y}, 0);
      newContacts_ = true;
    }
  }
  bool active = object->activeInHierarchy();
  if (b->IsEnabled() != active) {
    b->SetEnabled(active);
    if (active) newContacts_ = true;
  }
}

void Physics2D::sync() {
  // While nothing is turned, and nothing was at the last sync, every body's angle is 0 already:
  // only positions are compared, as on the classic scene's every line cast.
  bool turned = !bodies_.empty() && objects_.anyTurned();
  bool angles = turned || turnedAtLastSync_;
  turnedAtLastSync_ = turned;
  objects_.takeMoved(moved_);
  for (const GameObject* o : moved_) queueBodies(*o);
  if (!due_.empty()) {
    // Each body's update may move its broad-phase proxy, and the order of those moves is the order
    // in which Box2D finds new pairs (and so reports contacts): always the order the bodies were made.
    std::sort(due_.begin(), due_.end(), [](const BodyEntry* a, const BodyEntry* b) { return a->order < b->order; });
    for (BodyEntry* entry : due_) {
      entry->due = false;
      syncBody(*entry, angles);
    }
    due_.clear();
  }
  if (!collidersDue_ && enabledChangesSeen_ == objects_.enabledChanges()) return;
  collidersDue_ = false;
  enabledChangesSeen_ = objects_.enabledChanges();
  for (auto* c : colliders_) {
    bool live = c->enabled();
    if (live == c->lastLive_) continue;
    c->lastLive_ = live;
    b2Filter filter;
    if (!live) filter.maskBits = 0;
    for (auto* f : c->fixtures_) f->SetFilterData(filter);
  }
}

void Physics2D::findListened() {
  hearingChanged_ = false;
  std::vector<bool> heard(names_.size());
  for (const auto& entry : bodies_)
    for (uint32_t name : entry->heard) heard[name] = true;
  listened_.clear();
  for (const auto& entry : bodies_) {
    entry->listened = entry->hearsAll || heard[entry->name];
    if (entry->listened) listened_.push_back(entry->body);
  }
}

void Physics2D::findNewContacts() {
  if (hearingChanged_) findListened();
  b2ContactManager& manager = const_cast<b2ContactManager&>(world_->GetContactManager());
  auto quiet = [](b2Body& body) { return !reinterpret_cast<const BodyEntry*>(body.GetUserData().pointer)->listened; };
  PairSearch(manager, *filter_, listened_, quiet).run();
}

std::vector<Physics2D::Contact> Physics2D::step(World& /*world*/) {
  applyMoves();
  sync();
  listener_->begun.clear();
  // What b2World::Step does, in its order, for bodies that are only ever placed: new pairs when
  // fixtures were made or bodies placed or enabled since the last step, the contacts' update
  // (which reports the new ones), and the pairs of whatever moved on since. Its solver is left
  // out: no body ever has a velocity and every fixture is a sensor, so it would move nothing,
  // while timing every body with the system clock.
  if (newContacts_) findNewContacts();
  newContacts_ = false;
  const_cast<b2ContactManager&>(world_->GetContactManager()).Collide();
  findNewContacts();
  return std::move(listener_->begun);
}

namespace {
/// The colliders whose shapes hold a point, asked of the broad phase rather than of every collider.
struct Holders : b2QueryCallback {
  explicit Holders(Vec2 at) : point(toB2(at)) {}
  bool ReportFixture(b2Fixture* f) override {
    Collider2D* c = colliderOf(f);
    if (c && c->layer != kIgnoreLineCasts && c->live() && f->TestPoint(point)) found.push_back(c);
    return true;
  }
  b2Vec2 point;
  std::vector<Collider2D*> found;
};
}  // namespace

std::vector<Collider2D*> Physics2D::overlapPoint(Vec2 point) const {
  // The broad phase knows only bodies brought up to date.
  const_cast<Physics2D*>(this)->sync();
  Holders holders(point);
  world_->QueryAABB(&holders, b2AABB{toB2(point), toB2(point)});
  std::vector<Collider2D*>& out = holders.found;
  auto earlier = [](const Collider2D* a, const Collider2D* b) { return a->order_ < b->order_; };
  std::sort(out.begin(), out.end(), earlier);
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

Collider2D* Physics2D::firstHolding(Vec2 point) const {
  Holders holders(point);
  world_->QueryAABB(&holders, b2AABB{toB2(point), toB2(point)});
  Collider2D* first = nullptr;
  for (auto* c : holders.found)
    if (!first || c->order_ < first->order_) first = c;
  return first;
}

Collider2D* Physics2D::linecast(Vec2 from, Vec2 to) const {
  // Objects moved directly since the last step are seen where they are; moves requested through
  // bodies in this tick are not applied until the step.
  const_cast<Physics2D*>(this)->sync();
  // Box2D's ray cast misses a shape that holds the start point, so ask for that first.
  if (Collider2D* holder = firstHolding(from)) return holder;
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
