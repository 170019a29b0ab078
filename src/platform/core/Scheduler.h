#pragma once
// Runs the timed sequences that components have started.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace zt {

class Component;

/// The list of running sequences and their owners.
class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Adopts `sequence` for `owner` and runs it up to its first wait.
  void start(Component& owner, Sequence sequence);
  /// Resumes every sequence whose wait is over (frame step 6) and drops finished ones.
  void resumeDue(double now, int64_t frame);
  /// Ends every sequence whose owner has been destroyed.
  void dropDeadOwners();
  /// Number of sequences still running.
  size_t size() const { return running_.size(); }

 private:
  struct Running {
    Sequence::Handle handle;
    Component* owner;
    std::shared_ptr<LifeToken> ownerToken;
  };
  static bool isDue(const Sequence::promise_type& p, double now, int64_t frame);
  std::vector<Running> running_;
};

}  // namespace zt
