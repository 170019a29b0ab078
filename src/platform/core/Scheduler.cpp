#include "platform/core/Scheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace zt {

void WaitForSeconds::await_suspend(Sequence::Handle h) const {
  auto& p = h.promise();
  auto& engine = Engine::current();
  p.wait = Sequence::promise_type::Wait::Seconds;
  p.until = engine.clock().time() + seconds;
  p.suspendedFrame = engine.frame();
}

void NextFrame::await_suspend(Sequence::Handle h) const {
  auto& p = h.promise();
  p.wait = Sequence::promise_type::Wait::Frame;
  p.suspendedFrame = Engine::current().frame();
}

void WaitUntil::await_suspend(Sequence::Handle h) {
  auto& p = h.promise();
  p.wait = Sequence::promise_type::Wait::Until;
  p.ready = std::move(condition);
  p.suspendedFrame = Engine::current().frame();
}

Scheduler::~Scheduler() {
  for (auto& r : running_) r.handle.destroy();
}

void Scheduler::start(Component& owner, Sequence sequence) {
  Sequence::Handle h = sequence.release();
  if (!h) return;
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  running_.push_back({h, &owner, owner.lifeToken()});
}

bool Scheduler::isDue(const Sequence::promise_type& p, double now, int64_t frame) {
  if (frame <= p.suspendedFrame) return false;
  switch (p.wait) {
    case Sequence::promise_type::Wait::Seconds:
      // Game time is whole ticks; the tolerance absorbs the rounding of seconds to ticks.
      return now + 1e-9 >= p.until;
    case Sequence::promise_type::Wait::Until: return !p.ready || p.ready();
    case Sequence::promise_type::Wait::Frame:
    case Sequence::promise_type::Wait::None: return true;
  }
  return true;
}

void Scheduler::resumeDue(double now, int64_t frame) {
  // Sequences started while resuming are appended and looked at in this pass too; their waits
  // began in this frame, so none of them resumes before the next.
  for (size_t i = 0; i < running_.size(); ++i) {
    if (!running_[i].ownerToken->alive) continue;
    Sequence::Handle h = running_[i].handle;
    if (h.done() || !isDue(h.promise(), now, frame)) continue;
    h.promise().wait = Sequence::promise_type::Wait::None;
    h.resume();
  }
  dropDeadOwners();
}

void Scheduler::dropDeadOwners() {
  std::vector<Running> keep;
  keep.reserve(running_.size());
  for (auto& r : running_) {
    if (r.handle.done() || !r.ownerToken->alive)
      r.handle.destroy();
    else
      keep.push_back(r);
  }
  running_ = std::move(keep);
}

}  // namespace zt
