#pragma once
// The live scene objects: creation, hierarchy order, lookups and destruction.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
  const std::vector<Component*>& componentsInOrder();
  /// The components of `componentsInOrder` whose class overrides the per-frame hook `hook`.
  const std::vector<Component*>& componentsWithHook(TickHook hook);
  /// Calls `visit` for every live object in hierarchy order.
  void forEachObject(const std::function<void(GameObject&)>& visit) const;

  /// Called when a component is marked destroyed (physics releases bodies, the scheduler ends sequences).
  std::function<void(Component&)> onComponentDestroyed;
  /// Called just before a marked object's memory is freed.
  std::function<void(GameObject&)> onObjectRemoved;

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
  std::vector<Component*> ordered_;
  static constexpr int kHookLists = 4;
  std::vector<Component*> withHook_[kHookLists];
  bool orderDirty_ = true;
  bool anyMarked_ = false;
  struct Delayed {
    Ref<GameObject> object;
    double due;
  };
  std::vector<Delayed> delayed_;
};

template <class T>
T* World::findComponent() const {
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

template <class T>
std::vector<T*> World::findComponents() const {
  std::vector<T*> out;
  forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components())
      if (auto* t = dynamic_cast<T*>(c.get()); t) out.push_back(t);
  });
  return out;
}

}  // namespace zt
