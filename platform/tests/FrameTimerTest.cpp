/*
 * Drives a frame timer from a simulated clock, so that each test decides exactly how many
 * milliseconds pass between two calls of DoIdle. The handler records the lag it is given, and the
 * tests compare that record with the time advanced. Time moves only through Advance; a second
 * DoIdle without it sees no time passed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/FrameTimer.h"

namespace platform {
namespace {

class FrameTimer : public ::testing::Test {
 protected:
  // Declared before Timer because members are built in this order and the timer is made from the
  // clock.
  TSimClock Clock{5000};
  TDXTimer Timer{Clock};
  std::vector<int> Lags;

  void SetUp() override {
    Timer.SetInterval(10);
    Timer.OnTimer = [this](TDXTimer&, int Lag) { Lags.push_back(Lag); };
  }
};

// After the tick at 10 ms, 35 ms more make three whole intervals, so the lag is 3. The 5 ms left
// over are not carried on: with them the next 9 ms would already be enough to fire.
TEST_F(FrameTimer, FiresOnceAnIntervalHasPassedWithTheWholeIntervalsAsLag) {
  Clock.Advance(9);
  EXPECT_FALSE(Timer.DoIdle());
  EXPECT_EQ(Timer.MsUntilDue(), 1);
  Clock.Advance(1);
  EXPECT_TRUE(Timer.DoIdle());
  Clock.Advance(35);
  EXPECT_TRUE(Timer.DoIdle());
  EXPECT_EQ(Lags, (std::vector<int>{1, 3}));
  // The next interval counts from the previous tick.
  Clock.Advance(9);
  EXPECT_FALSE(Timer.DoIdle());
}

TEST_F(FrameTimer, ZeroIntervalFiresOnEveryPassWithElapsedMsAsLag) {
  Timer.SetInterval(0);
  Clock.Advance(7);
  Timer.DoIdle();
  // No time has passed since the call before, yet the lag is 1: it never falls to zero here.
  Timer.DoIdle();
  EXPECT_EQ(Lags, (std::vector<int>{7, 1}));
}

TEST_F(FrameTimer, NegativeIntervalFiresOnEveryPassLikeZero) {
  Timer.SetInterval(-5);
  Clock.Advance(3);
  EXPECT_TRUE(Timer.DoIdle());
  EXPECT_EQ(Timer.MsUntilDue(), 0);
  EXPECT_EQ(Lags, (std::vector<int>{3}));
}

// Enabling starts a new interval, so the 5000 ms before it leave no lag. While disabled nothing is
// due, which MsUntilDue tells as -1.
TEST_F(FrameTimer, PauseIsNotCaughtUp) {
  Timer.SetEnabled(false);
  Clock.Advance(5000);
  EXPECT_FALSE(Timer.DoIdle());
  EXPECT_EQ(Timer.MsUntilDue(), -1);
  Timer.SetEnabled(true);
  Clock.Advance(10);
  Timer.DoIdle();
  EXPECT_EQ(Lags, (std::vector<int>{1}));
}

// Unlike a disabled timer, one held back by inactivity does not restart its interval: the 100 ms
// show up as a lag of 10 once the restriction is lifted.
TEST_F(FrameTimer, ActiveOnlyStopsWhileInactive) {
  Timer.SetActiveOnly(true);
  Timer.SetAppActive(false);
  Clock.Advance(100);
  EXPECT_FALSE(Timer.DoIdle());
  Timer.SetActiveOnly(false);
  EXPECT_TRUE(Timer.DoIdle());
  Timer.SetActiveOnly(true);
  Timer.SetAppActive(true);
  Clock.Advance(20);
  EXPECT_TRUE(Timer.DoIdle());
  EXPECT_EQ(Lags, (std::vector<int>{10, 2}));
}

TEST_F(FrameTimer, FrameRateIsTicksPerSecondRecomputedEachSecond) {
  Timer.SetInterval(40);
  for (int I = 0; I < 24; ++I) {
    Clock.Advance(40);
    Timer.DoIdle();
  }
  EXPECT_EQ(Timer.FrameRate(), 0);  // 960 ms: not computed yet
  Clock.Advance(40);
  Timer.DoIdle();
  EXPECT_EQ(Timer.FrameRate(), 25);
  for (int I = 0; I < 20; ++I) {
    Clock.Advance(50);
    Timer.DoIdle();
  }
  EXPECT_EQ(Timer.FrameRate(), 20);
}

struct TRateCase {
  const char* Name;
  int Ticks, StepMs;
  int Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const TRateCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class FrameRateRounding : public ::testing::TestWithParam<TRateCase> {};

// Ticks x 1000 / elapsed, rounded to the nearest integer rather than cut.
TEST_P(FrameRateRounding, IsTicksPerSecondRounded) {
  const TRateCase& C = GetParam();
  TSimClock Clock;
  TDXTimer Timer{Clock};
  // With an interval of 1 ms each step gives one tick, however long the step is.
  Timer.SetInterval(1);
  for (int I = 0; I < C.Ticks; ++I) {
    Clock.Advance(C.StepMs);
    Timer.DoIdle();
  }
  EXPECT_EQ(Timer.FrameRate(), C.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameRateRounding,
                         ::testing::Values(TRateCase{"ThreeIn1101Ms", 3, 367, 3},  // 2.72
                                           TRateCase{"SevenIn1001Ms", 7, 143, 7},  // 6.99
                                           TRateCase{"TwoIn1500Ms", 2, 750, 1}),   // 1.33
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Assigning OnTimer inside the handler replaces the very closure that is running. The timer has to
// keep that closure alive until it returns, since the line after the assignment still reaches
// First through it.
TEST(FrameTimerHandover, AHandlerMayReplaceItselfWhileRunning) {
  TSimClock Clock;
  TDXTimer Timer{Clock};
  Timer.SetInterval(1);
  struct TScene {
    int Steps = 0;
    std::vector<int> Padding = std::vector<int>(64, 7);  // state the closure reaches
  };
  TScene First, Second;
  Timer.OnTimer = [&Timer, &First, &Second](TDXTimer&, int) {
    Timer.OnTimer = [&Second](TDXTimer&, int) { ++Second.Steps; };
    First.Steps += First.Padding[63];  // still runs after the handover
  };
  Clock.Advance(1);
  Timer.DoIdle();
  Clock.Advance(1);
  Timer.DoIdle();
  EXPECT_EQ(First.Steps, 7);
  EXPECT_EQ(Second.Steps, 1);
}

}  // namespace
}  // namespace platform
