/*
 * Copies a live object subtree in two passes. copyStructure walks the tree, makes an object for
 * each live one and a fresh component for each of its components, and records the pairs in a
 * CopyMap. cloneObject then runs describe() on both sides of each component pair: Capture reads
 * the original's fields into a list, and Apply writes that list into the copy, sending references
 * through the CopyMap. The passes stay apart because a field may refer to something further on in
 * the tree, whose copy must exist by then. Create hooks run last, on the filled subtree.
 */
#include "platform/scene/Clone.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/MethodFinder.h"
#include "platform/core/Log.h"

namespace zt {
namespace {

/// The originals of the copied subtree and their copies.
struct CopyMap {
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<Component*, Component*> components;

  /// The copy of a target inside the subtree; a target outside it stays as it is.
  RefTarget map(RefTarget t) const {
    auto o = objects.find(t.object);
    // A null object is not in the map either, so an empty reference comes back unchanged.
    if (o == objects.end()) return t;
    Component* c = nullptr;
    if (t.component) {
      auto it = components.find(t.component);
      // A component that has no copy maps to null, so a copied object is not paired with a
      // component of the original.
      c = it == components.end() ? nullptr : it->second;
    }
    return {o->second, c};
  }
};

using Value =
    std::variant<bool, int, float, std::string, Vec2, Vec3, Color, std::vector<std::string>, std::vector<float>,
                 TemplateRef, std::vector<TemplateRef>, std::vector<MethodBinding>, std::vector<RefTarget>>;

/// One described field of the original: its name and value.
struct Item {
  std::string name;
  Value value;
};

/// Reads the original component's fields, in description order. Values are copied at once, since
/// a description may hand over a temporary (enumerations are described through an int).
class Capture : public Fields {
 public:
  std::vector<Item> items;

  void value(std::string_view n, bool& v) override { put(n, v); }
  void value(std::string_view n, int& v) override { put(n, v); }
  void value(std::string_view n, float& v) override { put(n, v); }
  void value(std::string_view n, std::string& v) override { put(n, v); }
  void value(std::string_view n, Vec2& v) override { put(n, v); }
  void value(std::string_view n, Vec3& v) override { put(n, v); }
  void value(std::string_view n, Color& v) override { put(n, v); }
  void value(std::string_view n, std::vector<std::string>& v) override { put(n, v); }
  void value(std::string_view n, std::vector<float>& v) override { put(n, v); }
  void value(std::string_view n, TemplateRef& v) override { put(n, v); }
  void value(std::string_view n, std::vector<TemplateRef>& v) override { put(n, v); }
  void value(std::string_view n, std::vector<MethodBinding>& v) override { put(n, v); }
  void reference(std::string_view n, RefSlot slot) override { put(n, targets(slot)); }
  // `clear` is left uncalled here, because running it would empty the original's list.
  void references(std::string_view n, std::function<void()>, RefSlot add) override { put(n, targets(add)); }
  void enumeration(std::string_view n, int& v, const std::vector<std::string_view>&) override { put(n, v); }

 private:
  template <class T>
  void put(std::string_view n, const T& v) {
    // T is deduced from the field and named outright, so a bool stays a bool and next() can later
    // ask for exactly the same alternative.
    items.push_back({std::string(n), Value(std::in_place_type<T>, v)});
  }
  static std::vector<RefTarget> targets(const RefSlot& slot) {
    return slot.current ? slot.current() : std::vector<RefTarget>{};
  }
};

/// Writes the captured values into the copy's fields, remapping references into the subtree.
class Apply : public Fields {
 public:
  Apply(const std::vector<Item>& items, const CopyMap& map) : items_(items), map_(map) {}

  void value(std::string_view n, bool& v) override { take(n, v); }
  void value(std::string_view n, int& v) override { take(n, v); }
  void value(std::string_view n, float& v) override { take(n, v); }
  void value(std::string_view n, std::string& v) override { take(n, v); }
  void value(std::string_view n, Vec2& v) override { take(n, v); }
  void value(std::string_view n, Vec3& v) override { take(n, v); }
  void value(std::string_view n, Color& v) override { take(n, v); }
  void value(std::string_view n, std::vector<std::string>& v) override { take(n, v); }
  void value(std::string_view n, std::vector<float>& v) override { take(n, v); }
  void value(std::string_view n, TemplateRef& v) override { take(n, v); }
  void value(std::string_view n, std::vector<TemplateRef>& v) override { take(n, v); }
  void value(std::string_view n, std::vector<MethodBinding>& v) override {
    if (!take(n, v)) return;
    for (auto& binding : v) rebind(binding);
  }
  void reference(std::string_view n, RefSlot slot) override {
    if (const auto* targets = next<std::vector<RefTarget>>(n))
      for (auto& t : *targets) bind(slot, t);
  }
  void references(std::string_view n, std::function<void()> clear, RefSlot add) override {
    const auto* targets = next<std::vector<RefTarget>>(n);
    if (!targets) return;
    // Runs only once a captured list is found. An empty captured list then leaves the copy's list
    // empty too, whatever a fresh component starts with.
    clear();
    for (auto& t : *targets) bind(add, t);
  }
  void enumeration(std::string_view n, int& v, const std::vector<std::string_view>&) override { take(n, v); }

 private:
  // Walks the captured items with a cursor, so both descriptions must name their fields in the
  // same order. Take the items speed and color: asking for speed returns item 0 and moves at_ to
  // 1; asking for size returns null and leaves at_ at 1; asking for color then returns item 1. A
  // matching name with another type also returns null, but moves the cursor on.
  template <class T>
  const T* next(std::string_view n) {
    if (at_ >= items_.size() || items_[at_].name != n) return nullptr;
    return std::get_if<T>(&items_[at_++].value);
  }
  template <class T>
  bool take(std::string_view n, T& v) {
    const T* found = next<T>(n);
    if (found) v = *found;
    return found != nullptr;
  }
  void bind(const RefSlot& slot, RefTarget t) const {
    RefTarget mapped = map_.map(t);
    // A target with no object is not bound, so the copy's slot keeps its initial state.
    if (mapped.object) slot.bind(*mapped.object, mapped.component);
  }
  // A click bound to a component of the copied subtree calls that component's copy.
  void rebind(MethodBinding& binding) const {
    Component* target = binding.target.get();
    if (!target) return;
    auto it = map_.components.find(target);
    // A target outside the subtree leaves the binding as captured, so original and copy call the
    // same component.
    if (it == map_.components.end()) return;
    // The copy is the same kind, so it offers the same method.
    bindMethod(binding, *it->second);
  }

  const std::vector<Item>& items_;
  const CopyMap& map_;
  size_t at_ = 0;
};

/// Makes the objects and empty components of the copy; false names the kind that cannot be made.
bool copyStructure(GameObject& original, GameObject* parent, CopyMap& map, GameObject*& made,
                   std::string& missingKind) {
  Engine& engine = Engine::current();
  GameObject& copy = engine.world().create(original.name(), parent);
  // Handed out before anything can fail, so that cloneObject can destroy a half-made copy by its
  // root.
  made = &copy;
  copy.setTag(original.tag());
  copy.setLocalPosition(original.localPosition());
  copy.setLocalRotation(original.localRotation());
  map.objects[&original] = &copy;
  for (auto& c : original.components()) {
    auto fresh = engine.registry().make(c->kind());
    if (!fresh) {
      missingKind = std::string(c->kind());
      return false;
    }
    fresh->setEnabled(c->enabled());
    map.components[c.get()] = &copy.addComponent(std::move(fresh));
  }
  for (auto* child : original.children()) {
    // A child that is destroyed but still listed is not copied; a reference to it keeps pointing
    // at the original.
    if (child->destroyed()) continue;
    GameObject* childCopy = nullptr;
    if (!copyStructure(*child, &copy, map, childCopy, missingKind)) return false;
  }
  copy.setActive(original.activeSelf());
  return true;
}

}  // namespace

GameObject* cloneObject(GameObject& original, GameObject* parent) {
  CopyMap map;
  GameObject* root = nullptr;
  std::string missingKind;
  if (!copyStructure(original, parent, map, root, missingKind)) {
    if (root) Engine::current().world().destroy(*root);
    warn("Cannot copy " + original.path() + ": component kind " + missingKind + " is not registered");
    return nullptr;
  }
  // The map gives the pairs in no fixed order, which does no harm: each pair has its own Capture
  // and Apply, and all the copies exist already.
  for (auto& [from, to] : map.components) {
    Capture capture;
    from->describe(capture);
    Apply apply(capture.items, map);
    to->describe(apply);
  }
  Engine::current().runCreateHooks(*root);
  return root;
}

}  // namespace zt
