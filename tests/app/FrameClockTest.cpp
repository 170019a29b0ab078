// Frame clocks: a display's frames snapped to whole refresh periods that follow real time, a
// script's steps paced to real time with drawing placed in between, and a forced pattern.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "app/DisplayFrameClock.h"
#include "app/ForcedFrameClock.h"
#include "app/PlaybackFrameClock.h"
#include "platform/core/GameClock.h"

namespace {

// Runs `clock` over display frames beginning at `times`; returns the steps given, one per game frame.
std::vector<ClockStep> stepsAt(FrameClock& clock, const std::vector<double>& times) {
  // The frame number handed to the clock is the count of steps so far, so it runs on across
  // display frames and a script or pattern is not restarted at each one.
  std::vector<ClockStep> steps;
  for (double t : times) {
    clock.beginDisplayFrame(t);
    while (auto step = clock.nextFrame(static_cast<int64_t>(steps.size()))) steps.push_back(*step);
  }
  return steps;
}

double total(const std::vector<ClockStep>& steps) {
  double sum = 0;
  for (auto& s : steps) sum += s.seconds();
  return sum;
}

TEST(DisplayFrameClock, AJitteryDisplayGivesOneStepAndFollowsRealTime) {
  for (int hz : {60, 120, 144}) {
    // Seeding with the rate gives the same jitter on every run.
    std::mt19937 random(static_cast<unsigned>(hz));
    // Two neighbours can be off by 0.8 ms together, well under half of the shortest period (6.9 ms
    // at 144 Hz), so each gap still rounds to one period.
    std::uniform_real_distribution<double> jitter(-0.0004, 0.0004);
    std::vector<double> times;
    for (int i = 0; i < 2000; ++i) times.push_back(100.0 + i / static_cast<double>(hz) + jitter(random));
    DisplayFrameClock clock(hz);
    auto steps = stepsAt(clock, times);
    ASSERT_EQ(steps.size(), times.size());
    for (auto& s : steps) EXPECT_EQ(s, ClockStep(1, hz)) << hz;
    EXPECT_LT(std::fabs(clock.owed()), 0.5 / hz);
  }
}

TEST(DisplayFrameClock, AMissedRefreshIsTwoPeriodsAndAStallIsCutToAQuarterSecond) {
  DisplayFrameClock clock(144);
  const double p = 1.0 / 144;
  // The gaps are 1, 1, 2 and 1 periods, then 0.6 s, then 1 again. The stall is 86.4 periods but is
  // cut to 36/144, a quarter second. The first frame has no gap before it and counts as one
  // period.
  std::vector<double> times = {0, p, 2 * p, 4 * p, 5 * p, 5 * p + 0.6, 5 * p + 0.6 + p};
  auto steps = stepsAt(clock, times);
  std::vector<ClockStep> expected = {{1, 144}, {1, 144}, {1, 144}, {2, 144}, {1, 144}, {36, 144}, {1, 144}};
  EXPECT_EQ(steps, expected);
  EXPECT_LT(std::fabs(clock.owed()), 0.5 * p) << "the stall beyond a quarter second is dropped, not owed";
}

TEST(DisplayFrameClock, WithoutVsyncAFrameWaitsForItsPeriod) {
  DisplayFrameClock clock(60);
  clock.beginDisplayFrame(10);
  ASSERT_TRUE(clock.nextFrame(0));
  EXPECT_FALSE(clock.nextFrame(1)) << "one game frame per display frame";
  double next = clock.nextDisplayFrameAt();
  // The wait may end up to 2 ms before the full period, but never after it.
  EXPECT_GT(next, 10 + 1.0 / 60 - 0.002);
  EXPECT_LE(next, 10 + 1.0 / 60);
  // A loop that waits as asked runs at the display's rate with steps of one period.
  std::vector<double> times;
  for (int i = 0; i < 600; ++i) {
    times.push_back(next);
    clock.beginDisplayFrame(next);
    // Frame 0 was already given above, hence `i + 1`.
    EXPECT_EQ(*clock.nextFrame(i + 1), ClockStep(1, 60));
    next = clock.nextDisplayFrameAt();
  }
  // The 600th wait ends 600 periods after the start. The tolerance is for the whole run, so small
  // early wake-ups must not add up.
  EXPECT_NEAR(times.back() - 10, 600.0 / 60, 0.002);
  EXPECT_EQ(DisplayFrameClock(0).nextFrame(0), std::nullopt);
}

TEST(GameClock, StepsOfAnyRateAddUpToWholeTicksWithoutDrift) {
  for (int hz : {30, 60, 75, 120, 144, 165, 240}) {
    zt::GameClock clock;
    int ticks = 0;
    // A minute of frames at each rate: at 144 Hz, 8640 steps must yield exactly 3600 ticks, so
    // fractions of a tick have to carry over from frame to frame.
    for (int i = 0; i < hz * 60; ++i) ticks += clock.beginFrame(ClockStep(1, hz).seconds());
    EXPECT_EQ(ticks, 60 * 60) << hz << " Hz for a minute";
  }
}

TEST(PlaybackFrameClock, AScriptAt60HzOnA144HzDisplayRunsInRealTimeAndDrawsInBetween) {
  PlaybackFrameClock clock([](int64_t) { return ClockStep(); }, 144);
  int64_t frames = 0;
  double lastAhead = -1;
  bool smooth = true;
  for (int i = 0; i <= 144 * 10; ++i) {
    clock.beginDisplayFrame(50.0 + i / 144.0);
    int ran = 0;
    while (clock.nextFrame(frames)) ++frames, ++ran;
    // There are 2.4 display frames to each script frame, so two script frames in one would be a
    // burst.
    EXPECT_LE(ran, 1);
    double ahead = clock.drawAhead();
    EXPECT_GE(ahead, 0);
    EXPECT_LT(ahead, 1.0 / 60 + 1e-9);
    // Only display frames that ran no game frame are compared, because `ahead` falls back when a
    // new one runs.
    if (ran == 0 && ahead <= lastAhead) smooth = false;
    lastAhead = ahead;
  }
  EXPECT_NEAR(static_cast<double>(frames), 601, 1) << "ten seconds of 1/60 s frames, frame 0 at once";
  EXPECT_TRUE(smooth) << "between two game frames the picture moves on with real time";
}

TEST(PlaybackFrameClock, ARecordingAt144HzOnA60HzDisplayRunsItsFramesInRealTime) {
  std::vector<ClockStep> recorded(1440, ClockStep(1, 144));
  // The clock may ask for a frame past the 1440 recorded ones, so the index wraps.
  PlaybackFrameClock clock([&](int64_t f) { return recorded[static_cast<size_t>(f) % recorded.size()]; }, 60);
  std::vector<double> times;
  for (int i = 0; i <= 600; ++i) times.push_back(i / 60.0);
  auto steps = stepsAt(clock, times);
  // Ten seconds at 144 Hz is 1440 frames, plus frame 0 at once.
  EXPECT_NEAR(static_cast<double>(steps.size()), 1441, 2);
  EXPECT_NEAR(total(steps), 10.0, 2.0 / 144);
}

TEST(PlaybackFrameClock, AMachineTooSlowForTheScriptPlaysItSlowerNotInBursts) {
  PlaybackFrameClock clock([](int64_t) { return ClockStep(); }, 60);
  auto steps = stepsAt(clock, {0, 2.0});
  // Catching up in full would take some 120 frames; the quarter-second cut, with a step of slack
  // at either end, allows about 17.
  EXPECT_LE(total(steps), 0.25 + 2.0 / 60) << "two seconds of frames all at once would be a burst";
}

TEST(ForcedFrameClock, ThePatternRepeatsAndPacesTheDisplayFrames) {
  ::setenv(ForcedFrameClock::kVariable, "1/60,1/144,0.03", 1);
  std::string error;
  auto pattern = ForcedFrameClock::fromEnvironment(error);
  ASSERT_TRUE(pattern) << error;
  ForcedFrameClock clock(*pattern);
  auto steps = stepsAt(clock, {0, 1, 2, 3, 4});
  // 0.03 is kept as the fraction 3/100, and the fourth frame starts the three-entry pattern again.
  std::vector<ClockStep> expected = {{1, 60}, {1, 144}, {3, 100}, {1, 60}, {1, 144}};
  EXPECT_EQ(steps, expected);
  // The last display frame began at 4 and its step was 1/144, which sets when the next is due.
  EXPECT_DOUBLE_EQ(clock.nextDisplayFrameAt(), 4 + 1.0 / 144);

  ::setenv(ForcedFrameClock::kVariable, "1/144,fast", 1);
  // One bad entry refuses the whole list, even though 1/144 before it is valid.
  EXPECT_FALSE(ForcedFrameClock::fromEnvironment(error));
  EXPECT_EQ(error,
            "ZANTOR_FRAME_PACING: a clock step is seconds as a decimal (0.0213) or a fraction (1/144), not \"fast\"");
  ::unsetenv(ForcedFrameClock::kVariable);
  // An unset variable also gives no pattern, and only the empty error text tells it from a bad
  // one, so the earlier message must be cleared first.
  error.clear();
  EXPECT_FALSE(ForcedFrameClock::fromEnvironment(error));
  EXPECT_EQ(error, "");
}

TEST(GameClock, APictureBetweenTwoFramesIsPlacedByTheRealTimeSinceTheLast) {
  zt::GameClock clock;
  clock.beginFrame(1.0 / 120);
  EXPECT_DOUBLE_EQ(clock.tickFraction(), 0.5);
  // 1/240 s is a quarter of a 1/60 s tick, on top of the half already there.
  EXPECT_DOUBLE_EQ(clock.tickFractionAfter(1.0 / 240), 0.75);
  EXPECT_DOUBLE_EQ(clock.tickFractionAfter(1.0), 1.0) << "never past the tick not run yet";
  clock.setTimeScale(0);
  EXPECT_DOUBLE_EQ(clock.tickFractionAfter(1.0 / 240), 0.5) << "paused, the picture stands";
}

}  // namespace
