#pragma once
// Components describe their fields once; the same description loads them from scene files,
// resolves references, binds button methods and shows values in debugging tools.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

namespace zt {

/// What a reference field points at: an object and, for a component reference, the component.
struct RefTarget {
  GameObject* object = nullptr;
  Component* component = nullptr;
};

/// A type-erased reference field: binds a found object (and the component named by "#Kind", if any).
struct RefSlot {
  /// The component kind wanted, or empty for a plain object reference.
  std::string_view wantedKind;
  /// Stores the target; returns false when the object has no suitable component.
  std::function<bool(GameObject& object, Component* named)> bind;
  /// The live targets the field holds now (none or one; a list's entries in order), so objects
  /// can be copied with their references.
  std::function<std::vector<RefTarget>()> current;
};

/// A button's call of a component method by name, written "@path#Kind.Method" (with "arg" for a
/// method taking one text argument).
struct MethodBinding {
  Ref<Component> target;
  std::string method;
  std::string arg;
  bool hasArg = false;
  /// Set when the binding is resolved; calls the method if the target still exists.
  std::function<void()> call;
  /// Calls the bound method; a binding whose target has gone does nothing.
  void invoke() const {
    if (target && call) call();
  }
};

/// The visitor a component's `describe` talks to. Each call names one field, in declaration order.
class Fields {
 public:
  virtual ~Fields() = default;

  virtual void value(std::string_view name, bool& v) = 0;
  virtual void value(std::string_view name, int& v) = 0;
  virtual void value(std::string_view name, float& v) = 0;
  virtual void value(std::string_view name, std::string& v) = 0;
  virtual void value(std::string_view name, Vec2& v) = 0;
  virtual void value(std::string_view name, Vec3& v) = 0;
  virtual void value(std::string_view name, Color& v) = 0;
  virtual void value(std::string_view name, std::vector<std::string>& v) = 0;
  virtual void value(std::string_view name, std::vector<float>& v) = 0;
  /// An object template, written by its name.
  virtual void value(std::string_view name, TemplateRef& v) = 0;
  virtual void value(std::string_view name, std::vector<TemplateRef>& v) = 0;
  /// Method calls bound by name (button clicks).
  virtual void value(std::string_view name, std::vector<MethodBinding>& v) = 0;
  /// A reference, written "@path" or "@path#Kind".
  virtual void reference(std::string_view name, RefSlot slot) = 0;
  /// A list of references; `add` is called once per entry after `clear`.
  virtual void references(std::string_view name, std::function<void()> clear, RefSlot add) = 0;
  /// An enumeration stored as an int, written by member name.
  virtual void enumeration(std::string_view name, int& v, const std::vector<std::string_view>& members) = 0;
  /// A method a button may bind by name.
  virtual void method(std::string_view /*name*/, std::function<void()> /*fn*/) {}
  /// A method with one text argument a button may bind by name.
  virtual void method(std::string_view /*name*/, std::function<void(const std::string&)> /*fn*/) {}

  /// A reference to an object or to a component of type T.
  template <class T>
  void ref(std::string_view name, Ref<T>& target) {
    reference(name, slotFor(target));
  }
  /// A list of references to objects or components of type T.
  template <class T>
  void refs(std::string_view name, std::vector<Ref<T>>& list) {
    references(
        name, [&list] { list.clear(); },
        RefSlot{kindOf<T>(),
                [&list](GameObject& o, Component* named) {
                  T* t = pick<T>(o, named);
                  if (!t) return false;
                  list.emplace_back(t);
                  return true;
                },
                [&list] {
                  std::vector<RefTarget> out;
                  for (auto& r : list)
                    if (T* t = r.get()) out.push_back(targetOf(t));
                  return out;
                }});
  }
  /// An enumeration field of any enum type.
  template <class E>
  void enumeration(std::string_view name, E& v, std::initializer_list<std::string_view> members) {
    int raw = static_cast<int>(v);
    enumeration(name, raw, std::vector<std::string_view>(members));
    v = static_cast<E>(raw);
  }

 private:
  template <class T>
  static std::string_view kindOf() {
    if constexpr (std::is_same_v<T, GameObject>) {
      return {};
    } else if constexpr (requires { T::kKind; }) {
      return T::kKind;
    } else {
      return "Component";
    }
  }
  template <class T>
  static T* pick(GameObject& o, Component* named) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return &o;
    } else {
      if (named) return dynamic_cast<T*>(named);
      return o.get<T>();
    }
  }
  template <class T>
  static RefTarget targetOf(T* t) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return {t, nullptr};
    } else {
      return {&t->gameObject(), t};
    }
  }
  template <class T>
  static RefSlot slotFor(Ref<T>& target) {
    return RefSlot{kindOf<T>(),
                   [&target](GameObject& o, Component* named) {
                     T* t = pick<T>(o, named);
                     if (!t) return false;
                     target = t;
                     return true;
                   },
                   [&target] {
                     std::vector<RefTarget> out;
                     if (T* t = target.get()) out.push_back(targetOf(t));
                     return out;
                   }};
  }
};

}  // namespace zt
