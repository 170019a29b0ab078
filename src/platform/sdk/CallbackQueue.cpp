/*
 * Holds callbacks until their frame; deliver puts the later ones back before running any, so a
 * callback may post without disturbing the loop.
 */
#include "platform/sdk/CallbackQueue.h"

#include <utility>

namespace zt {

void CallbackQueue::post(int64_t dueFrame, std::function<void()> callback) {
  pending_.push_back({dueFrame, std::move(callback)});
}

void CallbackQueue::deliver(int64_t frame) {
  std::vector<Pending> now;
  std::vector<Pending> later;
  for (auto& p : pending_) (p.dueFrame <= frame ? now : later).push_back(std::move(p));
  pending_ = std::move(later);
  for (auto& p : now) p.callback();
}

}  // namespace zt
