// Clock steps: written and read back as the same fraction, and the same double for the clock
// however the fraction was written.
#include <gtest/gtest.h>

#include "app/ClockStep.h"
#include "platform/core/GameClock.h"

namespace {

// A null `written` marks text that must be refused; its numbers are not looked at. In the other
// cases the fraction is reduced, 2/144 to 1/72, and written as a decimal where that ends, 1/4 as
// "0.25", but as a fraction where it does not, as with 1/60.
TEST(ClockStep, ReadsFractionsAndDecimalsAsTheSameReducedFraction) {
  struct Case {
    const char* text;
    int64_t count, parts;
    const char* written;
  } cases[] = {
      {"1/144", 1, 144, "1/144"}, {"2/144", 1, 72, "1/72"},    {"1/60", 1, 60, "1/60"},
      {"0.25", 1, 4, "0.25"},     {"1/4", 1, 4, "0.25"},       {"0.0213", 213, 10000, "0.0213"},
      {".5/10", 0, 0, nullptr},   {"0.004", 1, 250, "0.004"},  {"0.000000001", 1, 1000000000, "0.000000001"},
      {"3/9000", 1, 3000, "1/3000"}, {"0.10", 1, 10, "0.1"},
  };
  for (auto& c : cases) {
    std::string error;
    auto step = ClockStep::parse(c.text, error);
    if (!c.written) {
      EXPECT_FALSE(step) << c.text;
      continue;
    }
    ASSERT_TRUE(step) << c.text << ": " << error;
    EXPECT_EQ(step->count(), c.count) << c.text;
    EXPECT_EQ(step->parts(), c.parts) << c.text;
    EXPECT_EQ(step->text(), c.written) << c.text;
    // Parsing the written form again must lose nothing, down to the exact double.
    auto again = ClockStep::parse(step->text(), error);
    ASSERT_TRUE(again) << step->text();
    EXPECT_EQ(*again, *step);
    EXPECT_EQ(again->seconds(), static_cast<double>(c.count) / static_cast<double>(c.parts));
  }
}

// 2/120 reduces to the default step of 1/60, and one such frame on a fresh clock yields one tick.
TEST(ClockStep, TheHeadlessStepIsExactlyOneTick) {
  EXPECT_EQ(ClockStep().seconds(), zt::GameClock::kStep);
  EXPECT_EQ(ClockStep(2, 120), ClockStep());
  zt::GameClock clock;
  EXPECT_EQ(clock.beginFrame(ClockStep().seconds()), 1);
}

}  // namespace
