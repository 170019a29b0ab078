/*
 * Keeps a refilling allowance per address key, in a list ordered by latest wrong value and a map
 * of iterators into it. Both change together under one mutex. A caller asks for the wait before
 * checking a value and records it only if wrong; asking never adds an entry or changes the order.
 */
#include "score-server/GuessThrottle.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>

namespace scoreserver {

GuessThrottle::GuessThrottle(Rules rules) : rules_(rules) {}

std::string GuessThrottle::addressKey(const std::string& client) {
  in6_addr v6{};
  if (client.find(':') == std::string::npos || inet_pton(AF_INET6, client.c_str(), &v6) != 1) return client;
  std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
  char text[INET6_ADDRSTRLEN];
  inet_ntop(AF_INET6, &v6, text, sizeof text);
  return std::string(text) + "/64";
}

void GuessThrottle::refill(Entry& entry, Clock::time_point now) const {
  // Fractions are kept: 9000 ms at a refill of 6000 ms earns 1.5.
  const double earned = std::chrono::duration<double>(now - entry.updated) / rules_.refill;
  entry.left = std::min(rules_.allowance, entry.left + std::max(earned, 0.0));
  entry.updated = now;
}

std::chrono::milliseconds GuessThrottle::waitFor(const std::string& client, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(addressKey(client));
  if (it == entries_.end()) return std::chrono::milliseconds(0);
  Entry& entry = *it->second;
  refill(entry, now);
  if (entry.left >= 1) return std::chrono::milliseconds(0);
  // Rounded up so that the wait is never too short: with 0.25 left and a refill of 6000 ms it is
  // 4500 ms.
  return std::chrono::milliseconds(static_cast<long long>(std::ceil((1 - entry.left) * rules_.refill.count())));
}

void GuessThrottle::recordWrong(const std::string& client, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  std::string key = addressKey(client);
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    if (entries_.size() >= rules_.maxAddresses && !order_.empty()) {
      // The map entry goes first, because its key is read from the list node removed next.
      entries_.erase(order_.back().key);
      order_.pop_back();
    }
    order_.push_front(Entry{key, rules_.allowance, now});
    it = entries_.emplace(std::move(key), order_.begin()).first;
  } else {
    // Splicing moves the node without invalidating the iterator the map holds.
    order_.splice(order_.begin(), order_, it->second);
  }
  Entry& entry = *it->second;
  refill(entry, now);
  entry.left = std::max(entry.left - 1, 0.0);
}

std::size_t GuessThrottle::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace scoreserver
