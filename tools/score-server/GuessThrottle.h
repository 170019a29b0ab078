#pragma once
// Wrong check values counted per client address, so the submission secret cannot be searched for
// over the network: each address has a small allowance of wrong values that refills slowly, and
// once it is spent the address's submissions wait. Right values cost nothing, so an honest
// client never meets the throttle. The table is bounded: beyond its size the address quiet for
// longest is forgotten.
#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scoreserver {

class GuessThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  /// How much guessing an address is allowed.
  struct Rules {
    /// Wrong values an address may send before it has to wait.
    double allowance = 10;
    /// The wait that gives an address one more wrong value, up to `allowance`.
    std::chrono::milliseconds refill{6000};
    /// Addresses remembered at once.
    std::size_t maxAddresses = 16384;
  };

  explicit GuessThrottle(Rules rules);
  GuessThrottle() : GuessThrottle(Rules{}) {}

  /// How long `client` must wait before its next submission is checked; zero when it may be
  /// checked now.
  std::chrono::milliseconds waitFor(const std::string& client, Clock::time_point now);
  /// Counts one wrong check value from `client`.
  void recordWrong(const std::string& client, Clock::time_point now);
  /// Addresses the table holds now.
  std::size_t size() const;

  /// The part of `client` that is throttled as one: an IPv4 address, or the /64 network of an
  /// IPv6 address (what one subscriber is given); other text as it stands.
  static std::string addressKey(const std::string& client);

 private:
  struct Entry {
    std::string key;
    double left = 0;  ///< wrong values still allowed
    Clock::time_point updated;
  };
  using Order = std::list<Entry>;  // most recently touched first

  void refill(Entry& entry, Clock::time_point now) const;

  Rules rules_;
  mutable std::mutex mutex_;
  Order order_;
  std::unordered_map<std::string, Order::iterator> entries_;
};

}  // namespace scoreserver
