#pragma once
// SDK stand-ins answer through callbacks. Queuing them here and delivering them from a frame step
// keeps every answer on the main thread, in the order it was posted, on a frame fixed by the
// caller: the same run always sees the same answers in the same frames.
#include <cstdint>
#include <functional>
#include <vector>

namespace zt {

/// Callbacks due in a later frame step, delivered in posting order.
class CallbackQueue {
 public:
  /// Queues `callback` for the first delivery made in frame `dueFrame` or later.
  void post(int64_t dueFrame, std::function<void()> callback);
  /// Runs, in posting order, every callback due by `frame` that was queued before this call;
  /// callbacks they queue wait for the next delivery.
  void deliver(int64_t frame);
  /// Drops everything still queued (the engine is going away).
  void clear() { pending_.clear(); }
  /// Number of callbacks still queued.
  size_t size() const { return pending_.size(); }

 private:
  struct Pending {
    int64_t dueFrame;
    std::function<void()> callback;
  };
  std::vector<Pending> pending_;
};

}  // namespace zt
