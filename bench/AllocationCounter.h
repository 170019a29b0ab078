#pragma once
// Counts the bytes the program holds through operator new, now and at most since a reset, for the
// memory figures of a benchmark. It replaces the global operator new and delete, so exactly one
// source file of a benchmark program includes it. Memory that C libraries take with malloc
// (SDL, Box2D) is not counted: the figures are the C++ heap the engine's own code uses.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace allocation_counter {

namespace detail {
inline std::atomic<size_t> inUse{0};
inline std::atomic<size_t> peak{0};

inline void* take(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  size_t now = inUse.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  size_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
  return p;
}

inline void give(void* p) {
  if (!p) return;
  inUse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace detail

/// Bytes held now.
inline size_t inUse() { return detail::inUse.load(std::memory_order_relaxed); }
/// The most bytes held at once since the last `resetPeak`.
inline size_t peak() { return detail::peak.load(std::memory_order_relaxed); }
/// Starts a new peak from what is held now.
inline void resetPeak() { detail::peak.store(inUse(), std::memory_order_relaxed); }

}  // namespace allocation_counter

void* operator new(size_t size) { return allocation_counter::detail::take(size); }
void* operator new[](size_t size) { return allocation_counter::detail::take(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocation_counter::detail::take(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocation_counter::detail::take(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { allocation_counter::detail::give(p); }
void operator delete[](void* p) noexcept { allocation_counter::detail::give(p); }
void operator delete(void* p, size_t) noexcept { allocation_counter::detail::give(p); }
void operator delete[](void* p, size_t) noexcept { allocation_counter::detail::give(p); }
