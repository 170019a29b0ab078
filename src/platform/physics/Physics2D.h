#pragma once
// 2D physics over Box2D: colliders, triggers, bodies moved to a position in a physics tick,
// trigger-enter contacts and line casts. No collision response is ever wanted, so every Box2D
// fixture is a sensor; "is trigger" is our own flag.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Shape;

namespace zt {

class World;

/// Collider layers. Line casts skip `kIgnoreLineCasts`.
enum Layer : int { kDefaultLayer = 0, kIgnoreLineCasts = 2 };

/// The base of the collider components.
class Collider2D : public Component {
 public:
  ~Collider2D() override;
  /// A trigger reports entering objects to the hooks; a plain collider only blocks line casts.
  bool isTrigger = false;
  /// Offset of the shape from the object's position.
  Vec2 offset;
  /// The collision layer (`kIgnoreLineCasts` hides it from line casts).
  int layer = kDefaultLayer;

  void describe(Fields& f) override;
  void onCreate() override;
  void onDestroy() override;
  /// Whether the world point lies inside the shape.
  bool contains(Vec2 point) const;
  /// Whether the collider takes part in contacts and casts now (enabled, object active).
  bool live() const;

 protected:
  friend class Physics2D;
  /// Adds the Box2D fixtures for this shape to `body`, relative to the body's origin.
  virtual void makeFixtures(b2Body& body) = 0;
  /// Whether the shape turns with its object's rotation (tile cells stay on the world axes).
  virtual bool turnsWithObject() const { return true; }
  /// Adds one sensor fixture carrying this collider as user data.
  b2Fixture* addFixture(b2Body& body, const b2Shape& shape);
  b2Body* body_ = nullptr;
  std::vector<b2Fixture*> fixtures_;
  bool registered_ = false;
  bool lastLive_ = true;
  // Registered before every collider with a higher number: the order line casts prefer.
  uint64_t order_ = 0;
};

/// A box collider, turned with its object (its offset lies in the object's own axes).
class BoxCollider2D : public Collider2D {
  ZT_COMPONENT(BoxCollider2D)
 public:
  /// Width and height in world units.
  Vec2 size{1, 1};
  void describe(Fields& f) override;

 protected:
  void makeFixtures(b2Body& body) override;
};

/// A circle collider.
class CircleCollider2D : public Collider2D {
  ZT_COMPONENT(CircleCollider2D)
 public:
  /// Radius in world units.
  float radius = 0.5f;
  void describe(Fields& f) override;

 protected:
  void makeFixtures(b2Body& body) override;
};

/// A body that moves: dynamic, no gravity, never asleep, moved only by `movePosition`.
class Rigidbody2D : public Component {
  ZT_COMPONENT(Rigidbody2D)
 public:
  /// Moves the object to `position` in the physics step that follows this tick; reading the
  /// position again in the same tick still gives the old one.
  void movePosition(Vec2 position);

  void onCreate() override;
  void onDestroy() override;
  ~Rigidbody2D() override;

 private:
  friend class Physics2D;
  bool registered_ = false;
  bool pending_ = false;
  Vec2 target_;
};

/// The physics world of the engine, over the objects of one world.
///
/// Bodies follow their objects: before every step and every line cast, the bodies of the objects
/// that moved, turned, changed parent or active flag since the last look (and their descendants')
/// are brought up to date, in the order the bodies were made, so Box2D sees exactly the moves it
/// would see if every body were compared every time.
class Physics2D {
 public:
  explicit Physics2D(World& world);
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  /// A new contact in which at least one collider is a trigger.
  struct Contact {
    Ref<Collider2D> a, b;
  };

  /// One physics step after the components' physics ticks: pending body moves are applied,
  /// bodies follow their objects, the world steps; returns the new trigger contacts.
  std::vector<Contact> step(World& world);
  /// The first collider met along the segment from `from` to `to`, trigger colliders included; a
  /// collider that holds `from` comes first. Colliders on `kIgnoreLineCasts` are skipped.
  Collider2D* linecast(Vec2 from, Vec2 to) const;
  /// Every collider that holds the point (line-cast layers only).
  std::vector<Collider2D*> overlapPoint(Vec2 point) const;

  /// Engine use: a collider joins (on create) or leaves (on destroy) the physics world.
  void add(Collider2D& collider);
  void remove(Collider2D& collider);
  void add(Rigidbody2D& body);
  void remove(Rigidbody2D& body);
  /// The colliders currently known, for debug drawing.
  const std::vector<Collider2D*>& colliders() const { return colliders_; }
  /// Engine use: which colliders hear the object's may have changed (it was renamed or gained a
  /// trigger-enter hook); its contacts are looked at again in the next step.
  void refilter(GameObject& object);

 private:
  /// One Box2D body per object that has colliders.
  struct BodyEntry {
    b2Body* body = nullptr;
    GameObject* object = nullptr;
    /// Made before every body with a higher number.
    uint64_t order = 0;
    /// The body's angle follows the object's world rotation (false once a tile layer's boxes join).
    bool turns = true;
    /// Waiting in `due_` to be brought up to date.
    bool due = false;
    /// The object's name, as a number of `names_`.
    uint32_t name = 0;
    /// Whether a trigger-enter hook of the object hears any collider, else the names it hears.
    bool hearsAll = false;
    std::vector<uint32_t> heard;
    /// Whether it hears everything or some object hears it by name: a body that is not searches
    /// for new pairs only near one that is (platform/physics/PairSearch.h).
    bool listened = true;
  };
  /// Reads the object's name and who its trigger-enter hooks hear into its entry.
  void readHearing(BodyEntry& entry);
  uint32_t nameNumber(std::string_view name);
  /// Marks the listened bodies after who hears whom changed.
  void findListened();
  /// Moves objects whose bodies were given a position in this tick.
  void applyMoves();
  /// Brings Box2D up to date with the objects: positions, active flags, enabled colliders.
  void sync();
  /// Box2D's search for the pairs of the proxies moved since the last one.
  void findNewContacts();
  /// Queues the bodies of `object` and its descendants.
  void queueBodies(const GameObject& object);
  void syncBody(BodyEntry& entry, bool angles);
  /// The collider first in registration order that holds `point` (line-cast layers, live only).
  Collider2D* firstHolding(Vec2 point) const;
  BodyEntry& bodyFor(GameObject& object);
  void dropBodyIfUnused(b2Body* body);
  World& objects_;
  std::unique_ptr<b2World> world_;
  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  std::unordered_map<const GameObject*, BodyEntry*> bodyOf_;
  std::unordered_map<std::string, uint32_t> names_;
  uint64_t nextBodyOrder_ = 0;
  uint64_t nextColliderOrder_ = 0;
  std::vector<GameObject*> moved_;
  std::vector<BodyEntry*> due_;
  uint64_t enabledChangesSeen_ = 0;
  bool collidersDue_ = false;
  // Set by exactly what sets Box2D's own flag of the same name (placing or enabling a body,
  // making a fixture): the step then looks for new pairs before it updates the contacts.
  bool newContacts_ = false;
  bool turnedAtLastSync_ = false;
  // The bodies that are listened (`BodyEntry::listened`), found again when `hearingChanged_`.
  std::vector<b2Body*> listened_;
  bool hearingChanged_ = false;
  class Listener;
  std::unique_ptr<Listener> listener_;
  class Filter;
  std::unique_ptr<Filter> filter_;
  std::vector<Collider2D*> colliders_;
  std::vector<Rigidbody2D*> rigidbodies_;
};

/// The first collider along a segment (see `Physics2D::linecast`).
Collider2D* linecast(Vec2 from, Vec2 to);

}  // namespace zt
