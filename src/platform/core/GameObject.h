#pragma once
// Scene objects: a name, a tag, an active flag, a position and a rotation about z relative to the
// parent, children and an ordered list of components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace zt {

class Component;
class World;

/// An object placed in a scene. Created and owned by the `World`.
class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  /// Renames the object (which colliders hear it may change with the name).
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }

  /// The object's own active flag.
  bool activeSelf() const { return activeSelf_; }
  /// Active itself and all its ancestors active.
  bool activeInHierarchy() const;
  /// Makes the object active or inactive (its subtree follows).
  void setActive(bool active);

  /// World position: the parent's position plus the local position turned by the parent's
  /// world rotation (a plain sum while no ancestor is turned).
  Vec3 position() const;
  /// The world position and, in `worldDegrees`, the world rotation, in one walk up the parents.
  Vec3 position(float& worldDegrees) const;
  /// Moves the object to a world position (children move with it).
  void setPosition(Vec3 position);
  /// Position relative to the parent, in the parent's turned axes (the world position for a root).
  Vec3 localPosition() const { return local_; }
  void setLocalPosition(Vec3 position);

  /// World rotation about z in degrees, counter-clockwise: the own rotation plus every ancestor's.
  float rotation() const;
  /// Turns the object to a world rotation (children turn with it).
  void setRotation(float degrees);
  /// Rotation about z relative to the parent, degrees counter-clockwise.
  float localRotation() const { return localRotation_; }
  void setLocalRotation(float degrees);
  /// A direction given in the object's own axes, in world space (lengths are kept).
  Vec2 transformDirection(Vec2 local) const { return rotated(local, rotation()); }
  /// The object's own axes in world space, as unit vectors: +x, -x, +y and -y turned by its rotation.
  Vec2 right() const { return transformDirection({1, 0}); }
  Vec2 left() const { return transformDirection({-1, 0}); }
  Vec2 up() const { return transformDirection({0, 1}); }
  Vec2 down() const { return transformDirection({0, -1}); }

  /// The parent, or nullptr for a root object.
  GameObject* parent() const { return parent_; }
  /// Moves the object under `parent` (nullptr: to the roots). Keeps the world position and
  /// rotation when asked.
  void setParent(GameObject* parent, bool keepWorldPosition = true);
  /// The children in order.
  const std::vector<GameObject*>& children() const { return children_; }
  /// The first direct child with this name, active or not.
  GameObject* findChild(std::string_view name) const;
  /// Names from the root joined by "/".
  std::string path() const;

  /// The components in order.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// The first component of type T (or derived), or nullptr.
  template <class T>
  T* get() const;
  /// All components of type T on this object.
  template <class T>
  std::vector<T*> getAll() const;
  /// Components of type T on this object and its descendants, depth first, the object's own first.
  template <class T>
  std::vector<T*> getInChildren(bool includeInactive = true) const;
  /// Attaches a new component of type T; its on-create hook runs when the world says so.
  template <class T, class... Args>
  T& add(Args&&... args);
  /// Attaches an already made component.
  Component& addComponent(std::unique_ptr<Component> component);

  /// Marked for removal (at once or by a delayed destroy that has come due).
  bool destroyed() const { return destroyed_; }
  /// Keeps this object (a root) and its subtree alive through scene loads.
  void markSurvivesLoad();
  bool survivesLoad() const { return survivesLoad_; }

  World& world() const { return *world_; }
  /// Engine use: the liveness flag behind `Ref`.
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  /// A number unique within the program run.
  uint64_t id() const { return id_; }

 private:
  friend class World;
  friend class Engine;
  void collectInChildren(std::vector<Component*>& out, bool includeInactive) const;
  // Where something in the world is turned; kept out of line, off the path of plain sums.
  [[gnu::noinline]] Vec3 turnedPosition(float& worldDegrees) const;
  float turnedRotation() const { return parent_ ? parent_->turnedRotation() + localRotation_ : localRotation_; }
  void refreshActive(bool parentActive);
  void markDestroyed();

  World* world_;
  uint64_t id_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool survivesLoad_ = false;
  // Listed among the world's moved objects (see World::takeMoved).
  bool movedListed_ = false;
  Vec3 local_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // What `get` has answered, by the type asked for.
  mutable std::vector<std::pair<const std::type_info*, void*>> lookups_;
  std::shared_ptr<LifeToken> token_;
  // Last, so that the fields every lookup and position walk reads keep their places together.
  float localRotation_ = 0;
};

template <class T>
T* GameObject::get() const {
  // Components asked for every tick (the sprite, the body, the animator) are looked for once:
  // components are only ever added, and adding one forgets the answers.
  const std::type_info* wanted = &typeid(T);
  for (auto& [type, found] : lookups_)
    if (type == wanted) return static_cast<T*>(found);
  T* found = nullptr;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) {
      found = t;
      break;
    }
  lookups_.emplace_back(wanted, found);
  return found;
}

template <class T>
std::vector<T*> GameObject::getAll() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
std::vector<T*> GameObject::getInChildren(bool includeInactive) const {
  std::vector<Component*> all;
  collectInChildren(all, includeInactive);
  std::vector<T*> out;
  for (auto* c : all)
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  return out;
}

template <class T, class... Args>
T& GameObject::add(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *component;
  addComponent(std::move(component));
  return ref;
}

}  // namespace zt

#include "platform/core/Component.h"
