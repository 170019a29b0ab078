#pragma once
// The live scene objects: creation, hierarchy order, lookups and destruction.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"

namespace zt {

/// Owns every scene object. Roots are kept in order: survivors of earlier scenes first, then the
/// objects of the scene loaded last, then objects made at run time.
class World {
 public:
  World() = default;
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// Makes a new object (no hooks run). With a parent it becomes that parent's last child.
  GameObject& create(std::string name, GameObject* parent = nullptr);
  /// The root objects in order.
  const std::vector<GameObject*>& roots() const { return roots_; }

  /// The first live, active object with this name, in hierarchy order. A name containing "/" is a
  /// path from a root ("UI Manager/PauseCanvas").
  GameObject* find(std::string_view nameOrPath) const;
  /// Like `find`, but also returns inactive objects.
  GameObject* findIncludingInactive(std::string_view nameOrPath) const;
  /// The first live, active object with this tag.
  GameObject* findWithTag(std::string_view tag) const;
  /// Every live, active object with this tag, in hierarchy order.
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  /// The first component of type T on a live, active object.
  template <class T>
  T* findComponent() const;
  /// Every component of type T on live, active objects.
  template <class T>
  std::vector<T*> findComponents() const;

  /// Marks the object and its subtree destroyed; they are removed at the end of the frame.
  void destroy(GameObject& object);
  /// Destroys the object once game time reaches `dueTime`.
  void destroyAt(GameObject& object, double dueTime);
  /// Marks objects whose delayed destroy is due (at `now`), then removes every marked object.
  void removeDestroyed(double now);
  /// Destroys and removes at once every object not marked to survive scene loads.
  void removeAllButSurvivors();

  /// Every component in hierarchy order (objects depth first, components in order), live or not.
  const std::vector<Component*>& componentsInOrder() const;
  /// The components of `componentsInOrder` whose class overrides the per-frame hook `hook`.
  const std::vector<Component*>& componentsWithHook(TickHook hook) const;
  /// The components of `componentsInOrder` of the kind `kind` (the name `ZT_COMPONENT` gives the
  /// class; a subclass has a kind of its own), for the engine's per-frame looks at one kind.
  const std::vector<Component*>& componentsOfKind(std::string_view kind) const;
  /// The components of `componentsInOrder` whose on-start hook has not run (as of the last
  /// `forgetStarted`), so the frame's start step need not look at every component.
  const std::vector<Component*>& componentsToStart();
  /// Drops the components that have started from `componentsToStart`.
  void forgetStarted();
  /// Calls `visit` for every live object in hierarchy order.
  void forEachObject(const std::function<void(GameObject&)>& visit) const;

  /// Called when a component is marked destroyed (physics releases bodies, the scheduler ends sequences).
  std::function<void(Component&)> onComponentDestroyed;
  /// Called just before a marked object's memory is freed.
  std::function<void(GameObject&)> onObjectRemoved;
  /// Called when an object is renamed or gains a component with a trigger-enter hook: which
  /// colliders hear it may have changed (physics looks at its contacts again).
  std::function<void(GameObject&)> onContactInterestChanged;

  /// Engine use: the object's position, rotation, parent or active flag changed (its
  /// descendants' with it).
  void noteMoved(GameObject& object);
  /// Engine use: hands over the objects noted as moved since the last call, each once, in the
  /// order of their first note, and forgets them. Objects removed in between are not among them.
  void takeMoved(std::vector<GameObject*>& out);
  /// Engine use: a component's enabled flag changed.
  void noteEnabledChanged() { ++enabledChanges_; }
  /// How many times a component's enabled flag has changed, to tell whether any did since a look.
  uint64_t enabledChanges() const { return enabledChanges_; }

  /// Engine use: the hierarchy changed (objects or components added, moved or removed).
  void invalidateOrder() { orderDirty_ = true; }
  /// Whether any object of this world has a rotation; while none has, positions are plain sums.
  bool anyTurned() const { return turnedObjects_ > 0; }

 private:
  friend class GameObject;
  void detach(GameObject& object);
  void attach(GameObject& object, GameObject* parent);
  GameObject* findIn(std::string_view nameOrPath, bool includeInactive) const;
  void markDestroyed(GameObject& object);

  // Before `owned_`, so it outlives the objects, which count themselves out as they go.
  int turnedObjects_ = 0;
  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> roots_;
  // The lists below are made again on the first request after each change of the hierarchy.
  mutable std::vector<Component*> ordered_;
  static constexpr int kHookLists = 5;
  mutable std::vector<Component*> withHook_[kHookLists];
  mutable std::vector<Component*> toStart_;
  mutable std::map<std::string, std::vector<Component*>, std::less<>> ofKind_;
  mutable bool orderDirty_ = true;
  bool anyMarked_ = false;
  struct Delayed {
    Ref<GameObject> object;
    double due;
  };
  std::vector<Delayed> delayed_;
  std::vector<GameObject*> moved_;
  uint64_t enabledChanges_ = 0;
};

template <class T>
T* World::findComponent() const {
  if constexpr (std::is_final_v<T> && requires { T::kKind; }) {
    // A final class's components are exactly those of its kind, which the world keeps listed.
    for (Component* c : componentsOfKind(T::kKind))
      if (c->gameObject().activeInHierarchy()) return static_cast<T*>(c);
    return nullptr;
  } else {
    T* found = nullptr;
    forEachObject([&](GameObject& o) {
      if (found || !o.activeInHierarchy()) return;
      for (auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t) {
          found = t;
          return;
        }
    });
    return found;
  }
}

template <class T>
std::vector<T*> World::findComponents() const {
  std::vector<T*> out;
  if constexpr (std::is_final_v<T> && requires { T::kKind; }) {
    for (Component* c : componentsOfKind(T::kKind))
      if (c->gameObject().activeInHierarchy()) out.push_back(static_cast<T*>(c));
  } else {
    forEachObject([&](GameObject& o) {
      if (!o.activeInHierarchy()) return;
      for (auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t) out.push_back(t);
    });
  }
  return out;
}

}  // namespace zt
