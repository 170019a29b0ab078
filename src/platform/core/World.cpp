/*
 * Owns the game objects in one flat list and links them into a tree through raw parent and child
 * pointers. Destruction has two stages: marking makes references read as empty at once, and
 * removeDestroyed later unlinks and frees the memory. Changes to the tree set a dirty flag, and
 * the component lists are rebuilt from the tree when next asked for.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <bit>

#include "platform/core/Component.h"

namespace zt {

World::~World() {
  // Free children before parents is not needed (raw child pointers), but hooks must not run now.
  onComponentDestroyed = nullptr;
  onObjectRemoved = nullptr;
}

// The object is linked before its active state is worked out; a root counts as having an active
// parent.
GameObject& World::create(std::string name, GameObject* parent) {
  owned_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *owned_.back();
  attach(object, parent);
  object.refreshActive(parent ? parent->activeInHierarchy_ : true);
  return object;
}

// The flag on the object keeps it from being listed twice without a search through the list.
void World::noteMoved(GameObject& object) {
  if (object.movedListed_) return;
  object.movedListed_ = true;
  moved_.push_back(&object);
}

// Swaps the buffers instead of copying, then clears the flags so that the objects can be listed
// again.
void World::takeMoved(std::vector<GameObject*>& out) {
  out.clear();
  out.swap(moved_);
  for (auto* o : out) o->movedListed_ = false;
}

void World::attach(GameObject& object, GameObject* parent) {
  object.parent_ = parent;
  if (parent)
    parent->children_.push_back(&object);
  else
    roots_.push_back(&object);
  orderDirty_ = true;
}

// The object's own children stay attached to it, and the remaining siblings keep their order.
void World::detach(GameObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  list.erase(std::remove(list.begin(), list.end(), &object), list.end());
  object.parent_ = nullptr;
  orderDirty_ = true;
}

namespace {
// Matches one path segment per level: "A/B" looks for "A" here and "B" among its children. When
// several siblings are named "A", the next one is tried if the rest of the path fails under the
// first.
GameObject* matchPath(const std::vector<GameObject*>& level, std::string_view path, bool includeInactive) {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto* o : level) {
    if (o->destroyed() || o->name() != head) continue;
    // Testing the object's own flag is enough, since the search never goes below an inactive
    // object.
    if (!includeInactive && !o->activeSelf()) continue;
    if (slash == std::string_view::npos) return o;
    if (auto* found = matchPath(o->children(), path.substr(slash + 1), includeInactive)) return found;
  }
  return nullptr;
}

// Depth first: an object comes before its children, and its whole subtree before its next sibling.
GameObject* findByName(const std::vector<GameObject*>& level, std::string_view name, bool includeInactive) {
  for (auto* o : level) {
    if (o->destroyed() || (!includeInactive && !o->activeSelf())) continue;
    if (o->name() == name) return o;
    if (auto* found = findByName(o->children(), name, includeInactive)) return found;
  }
  return nullptr;
}
}  // namespace

GameObject* World::findIn(std::string_view nameOrPath, bool includeInactive) const {
  // A path has to start at a root, while a bare name matches at any depth.
  if (nameOrPath.find('/') != std::string_view::npos) return matchPath(roots_, nameOrPath, includeInactive);
  return findByName(roots_, nameOrPath, includeInactive);
}

GameObject* World::find(std::string_view nameOrPath) const { return findIn(nameOrPath, false); }

GameObject* World::findIncludingInactive(std::string_view nameOrPath) const { return findIn(nameOrPath, true); }

// Inactive objects are visited too, but a destroyed one is skipped with its subtree. The child
// lists are walked in place, so `visit` must not add to or remove from a list being walked.
void World::forEachObject(const std::function<void(GameObject&)>& visit) const {
  std::function<void(const std::vector<GameObject*>&)> walk = [&](const std::vector<GameObject*>& level) {
    for (auto* o : level) {
      if (o->destroyed()) continue;
      visit(*o);
      walk(o->children());
    }
  };
  walk(roots_);
}

GameObject* World::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  // The walk can't be stopped early, so later matches are ignored to keep the first in tree order.
  forEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy() && o.tag() == tag) found = &o;
  });
  return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
  });
  return out;
}

// Marks the object, its components and its whole subtree, freeing nothing. An object already
// marked returns at once, so the hook runs once per component, after that component's token has
// been cleared.
void World::markDestroyed(GameObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  object.token_->alive = false;
  anyMarked_ = true;
  for (auto& c : object.components_) {
    c->token_->alive = false;
    if (onComponentDestroyed) onComponentDestroyed(*c);
  }
  for (auto* child : object.children_) markDestroyed(*child);
}

void World::destroy(GameObject& object) { markDestroyed(object); }

// Held as a weak reference, so an object destroyed before its time is simply dropped from the
// list.
void World::destroyAt(GameObject& object, double dueTime) { delayed_.push_back({Ref<GameObject>(&object), dueTime}); }

void World::removeDestroyed(double now) {
  if (!delayed_.empty()) {
    std::vector<Delayed> waiting;
    for (auto& d : delayed_) {
      if (!d.object) continue;
      // The tolerance absorbs rounding: with a due time of 2.0, a clock at 1.9999999999 already
      // counts.
      if (d.due <= now + 1e-9)
        markDestroyed(*d.object);
      else
        waiting.push_back(d);
    }
    delayed_ = std::move(waiting);
  }
  if (!anyMarked_) return;
  anyMarked_ = false;
  // Unlink marked subtrees from live parents first, so no live object points at freed memory.
  for (auto& o : owned_)
    if (o->destroyed_ && (!o->parent_ || !o->parent_->destroyed_)) detach(*o);
  // The moved list must not outlive what it points at.
  moved_.erase(std::remove_if(moved_.begin(), moved_.end(), [](const GameObject* o) { return o->destroyed_; }),
               moved_.end());
  // Removed objects stay in `owned_` until the new list replaces it, so during the hook the object
  // and its marked relatives still exist.
  std::vector<std::unique_ptr<GameObject>> keep;
  keep.reserve(owned_.size());
  for (auto& o : owned_) {
    if (o->destroyed_) {
      if (onObjectRemoved) onObjectRemoved(*o);
    } else {
      keep.push_back(std::move(o));
    }
  }
  owned_ = std::move(keep);  // frees the removed objects
  orderDirty_ = true;
}

void World::removeAllButSurvivors() {
  // Only a root's flag counts; children stay or go with their root.
  for (auto* root : roots_)
    if (!root->survivesLoad_) markDestroyed(*root);
  // With a time this far back no delayed destruction falls due, so those of surviving objects keep
  // waiting while those of marked objects are dropped.
  removeDestroyed(-1e300);
}

// Lists an object's components before those of its children. The hook, start and kind lists derive
// from this order, so they are cleared in the same rebuild; the kind lists are refilled on
// request.
const std::vector<Component*>& World::componentsInOrder() const {
  if (!orderDirty_) return ordered_;
  ordered_.clear();
  std::function<void(const std::vector<GameObject*>&)> walk = [&](const std::vector<GameObject*>& level) {
    for (auto* o : level) {
      for (auto& c : o->components_) ordered_.push_back(c.get());
      walk(o->children_);
    }
  };
  walk(roots_);
  for (auto& list : withHook_) list.clear();
  toStart_.clear();
  ofKind_.clear();
  for (auto* c : ordered_) {
    for (int i = 0; i < kHookLists; ++i)
      if (c->tickHooks_ & (1u << i)) withHook_[i].push_back(c);
    if (!c->started_) toStart_.push_back(c);
  }
  orderDirty_ = false;
  return ordered_;
}

const std::vector<Component*>& World::componentsWithHook(TickHook hook) const {
  componentsInOrder();
  // The hook must be a single bit: value 4 has two trailing zeros and picks list 2, the one filled
  // from bit 2.
  return withHook_[std::countr_zero(static_cast<unsigned>(hook))];
}

const std::vector<Component*>& World::componentsOfKind(std::string_view kind) const {
  componentsInOrder();
  auto it = ofKind_.find(kind);
  if (it != ofKind_.end()) return it->second;
  // The list is stored even when nothing matches, so asking again for a kind not present costs no
  // new scan.
  std::vector<Component*>& list = ofKind_[std::string(kind)];
  for (auto* c : ordered_)
    if (c->kind() == kind) list.push_back(c);
  return list;
}

const std::vector<Component*>& World::componentsToStart() {
  componentsInOrder();
  return toStart_;
}

// Trims the start list in place, because a component having started does not change the tree order
// and needs no rebuild.
void World::forgetStarted() {
  if (orderDirty_) return;  // the next request lists them anew
  toStart_.erase(std::remove_if(toStart_.begin(), toStart_.end(), [](const Component* c) { return c->started_; }),
                 toStart_.end());
}

}  // namespace zt
