#pragma once
// Scene look-ups for tests that fail loudly: a missing object or component throws, failing the
// test with its name instead of crashing on a null pointer.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace zt::test {

/// The live object with this name (or "a/b" path); throws when there is none.
inline GameObject& object(std::string_view name) {
  GameObject* o = find(name);
  if (!o) throw std::runtime_error("no object \"" + std::string(name) + "\"");
  return *o;
}

/// The component of type T on the named object; throws when either is missing.
template <class T>
T& component(std::string_view name) {
  T* c = object(name).get<T>();
  if (!c) throw std::runtime_error("object \"" + std::string(name) + "\" lacks the component");
  return *c;
}

}  // namespace zt::test
