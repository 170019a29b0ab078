// The allowance of wrong check values per address: spent, it refills at its rate; the table holds
// a bounded number of addresses, and an IPv6 network counts as one address.
#include "score-server/GuessThrottle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;
using scoreserver::GuessThrottle;

TEST(GuessThrottle, AnAllowanceOfWrongValuesRefillsAtItsRate) {
  GuessThrottle throttle(GuessThrottle::Rules{3, 1000ms, 100});
  const auto t0 = GuessThrottle::Clock::time_point{} + 1h;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(throttle.waitFor("192.0.2.1", t0), 0ms) << i;
    throttle.recordWrong("192.0.2.1", t0);
  }
  EXPECT_EQ(throttle.waitFor("192.0.2.1", t0), 1000ms);
  EXPECT_EQ(throttle.waitFor("192.0.2.1", t0 + 400ms), 600ms);
  EXPECT_EQ(throttle.waitFor("192.0.2.2", t0), 0ms) << "another address";
  // One more wrong value a second, never more than the allowance however long the wait.
  EXPECT_EQ(throttle.waitFor("192.0.2.1", t0 + 1000ms), 0ms);
  throttle.recordWrong("192.0.2.1", t0 + 1000ms);
  EXPECT_EQ(throttle.waitFor("192.0.2.1", t0 + 1000ms), 1000ms);
  for (int i = 0; i < 3; ++i) throttle.recordWrong("192.0.2.1", t0 + 1h);
  EXPECT_EQ(throttle.waitFor("192.0.2.1", t0 + 1h), 1000ms);
}

TEST(GuessThrottle, TheTableIsBoundedAndForgetsTheAddressQuietLongest) {
  GuessThrottle throttle(GuessThrottle::Rules{1, 60000ms, 3});
  const auto t0 = GuessThrottle::Clock::time_point{} + 1h;
  for (int i = 1; i <= 3; ++i) throttle.recordWrong("192.0.2." + std::to_string(i), t0 + i * 1ms);
  throttle.recordWrong("192.0.2.1", t0 + 10ms);  // .2 is now the quietest
  throttle.recordWrong("192.0.2.4", t0 + 20ms);
  EXPECT_EQ(throttle.size(), 3u);
  EXPECT_EQ(throttle.waitFor("192.0.2.2", t0 + 20ms), 0ms) << "forgotten";
  for (const char* held : {"192.0.2.1", "192.0.2.3", "192.0.2.4"})
    EXPECT_GT(throttle.waitFor(held, t0 + 20ms), 0ms) << held;
}

TEST(GuessThrottle, AnIpv6NetworkIsOneAddress) {
  const std::pair<std::string, std::string> cases[] = {
      {"192.0.2.1", "192.0.2.1"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::ffff", "2001:db8:1:2::/64"},
      {"::1", "::/64"},
      {"not an address", "not an address"},
  };
  for (const auto& [client, key] : cases) EXPECT_EQ(GuessThrottle::addressKey(client), key) << client;
  GuessThrottle throttle(GuessThrottle::Rules{1, 60000ms, 100});
  const auto t0 = GuessThrottle::Clock::time_point{} + 1h;
  throttle.recordWrong("2001:db8:1:2::1", t0);
  EXPECT_GT(throttle.waitFor("2001:db8:1:2::2", t0), 0ms);
  EXPECT_EQ(throttle.waitFor("2001:db8:1:3::1", t0), 0ms);
}

}  // namespace
