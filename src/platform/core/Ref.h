#pragma once
// Weak references to scene objects and components: a reference to something destroyed reads as
// empty, so components never touch an object that has gone with its scene.
#include <cstddef>
#include <memory>

namespace zt {

/// Shared flag that an object or component clears when it is destroyed.
struct LifeToken {
  bool alive = true;
};

/// A reference to a `GameObject` or a component that becomes empty once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: allows `ref = nullptr`
  Ref(T* target) {        // NOLINT: plain pointers convert, as they do for raw pointers
    if (target) {
      ptr_ = target;
      token_ = target->lifeToken();
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT: upcasts convert

  /// The target, or nullptr when none was set or it has been destroyed.
  T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace zt
