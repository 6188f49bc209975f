#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "thezelmor/src/Script.h"
#include "thezelmor/src/Settings.h"

namespace thezelmor {
namespace {

// A simulated clock on which reading the time also lets one millisecond
// pass every few reads, so that loops that spin without sleeping end.
class TTickingClock final : public platform::TClock {
 public:
  explicit TTickingClock(uint32_t Start) : Now(Start) {}
  uint32_t TickCount() override {
    if (++Reads % 4 == 0) ++Now;
    return Now;
  }
  void Sleep(uint32_t Ms) override {
    SleptAt.push_back(Now);
    Now += Ms;
  }
  uint32_t Now;
  int Reads = 0;
  std::vector<uint32_t> SleptAt;
};

class ScriptTiming : public ::testing::Test {
 protected:
  std::vector<uint32_t> PumpedAt;
  std::function<void()> OnPump;

  void SetUp() override {
    ResetScriptGlobals();
    SetMessagePump([this] {
      PumpedAt.push_back(platform::Clock().TickCount());
      if (OnPump) OnPump();
    });
  }
  void TearDown() override {
    SetMessagePump(nullptr);
    platform::SetClock(nullptr);
    ResetScriptGlobals();
    ResetSettings();
  }
};

TEST_F(ScriptTiming, WaitSleepsAndPumpsThenSpinsItsLastTenMilliseconds) {
  TTickingClock Clock(1000);
  platform::SetClock(&Clock);
  TFakeThread Script;
  EXPECT_FALSE(Script.Wait(100));
  EXPECT_GE(Clock.Now, 1100u);
  EXPECT_LE(Clock.Now, 1102u);
  ASSERT_FALSE(Clock.SleptAt.empty());
  // Every sleep and every pump came with more than 10 ms left, and the wait
  // did pump and sleep until then.
  for (uint32_t T : Clock.SleptAt) EXPECT_GT(1100 - T, 10u) << T;
  for (uint32_t T : PumpedAt) EXPECT_GE(1100 - T, 10u) << T;
  EXPECT_GE(Clock.SleptAt.back(), 1085u);
  EXPECT_EQ(PumpedAt.size(), Clock.SleptAt.size());
}

TEST_F(ScriptTiming, WaitEndsAtTheFirstPumpThatStopsTheScript) {
  TTickingClock Clock(1000);
  platform::SetClock(&Clock);
  TFakeThread Script;
  OnPump = [&] {
    if (Clock.Now >= 1030) Script.Stopped = true;
  };
  EXPECT_TRUE(Script.Wait(5000));
  EXPECT_GE(Clock.Now, 1030u);
  EXPECT_LE(Clock.Now, 1033u);
}

TEST_F(ScriptTiming, WaitIsWrapSafe) {
  TTickingClock Clock(0xFFFFFFC0u);  // 64 ms before the counter wraps
  platform::SetClock(&Clock);
  TFakeThread Script;
  EXPECT_FALSE(Script.Wait(100));
  EXPECT_GE(Clock.Now, 36u);
  EXPECT_LE(Clock.Now, 40u);
  // It slept until shortly before the deadline, not only before the wrap.
  ASSERT_FALSE(Clock.SleptAt.empty());
  EXPECT_LT(Clock.SleptAt.back(), 36u);
  EXPECT_GT(Clock.SleptAt.back(), 20u);
}

TEST_F(ScriptTiming, WaitOfZeroReturnsAtOnce) {
  TTickingClock Clock(1000);
  platform::SetClock(&Clock);
  TFakeThread Script;
  EXPECT_FALSE(Script.Wait(0));
  EXPECT_TRUE(Clock.SleptAt.empty());
  Script.Stopped = true;
  EXPECT_TRUE(Script.Wait(0));
}

TEST_F(ScriptTiming, PollPumpsAtMostEveryFiftyMilliseconds) {
  platform::TSimClock Clock(1000);
  platform::SetClock(&Clock);
  TFakeThread Script;
  struct {
    uint32_t At;
    bool Pumps;
  } Steps[] = {{1000, true},  {1000, false}, {1050, false}, {1051, true},
               {1100, false}, {1102, true},  {1200, true}};
  size_t Pumps = 0;
  for (const auto& S : Steps) {
    Clock.Set(S.At);
    EXPECT_FALSE(Script.Poll());
    if (S.Pumps) ++Pumps;
    EXPECT_EQ(PumpedAt.size(), Pumps) << "at " << S.At;
    EXPECT_EQ(Script.LastPump, PumpedAt.back()) << "at " << S.At;
  }
}

TEST_F(ScriptTiming, PollIsWrapSafeAndReportsStopped) {
  platform::TSimClock Clock(0xFFFFFFF0u);
  platform::SetClock(&Clock);
  TFakeThread Script;
  Script.Poll();
  ASSERT_EQ(PumpedAt.size(), 1u);
  Clock.Set(0x20);  // 48 ms later across the wrap
  Script.Poll();
  EXPECT_EQ(PumpedAt.size(), 1u);
  OnPump = [&] { Script.Stopped = true; };
  Clock.Set(0x23);  // 51 ms later
  EXPECT_TRUE(Script.Poll());
  EXPECT_EQ(PumpedAt.size(), 2u);
}

TEST_F(ScriptTiming, RunWaitsUntilStoppedWithoutAWindow) {
  TTickingClock Clock(1000);
  platform::SetClock(&Clock);
  TFakeThread Script;
  OnPump = [&] {
    if (Clock.Now >= 3000) Script.Stopped = true;
  };
  Script.Run();
  EXPECT_TRUE(Script.Stopped);
  EXPECT_GE(Clock.Now, 3000u);
  EXPECT_LT(Clock.Now, 3005u);
}

TEST_F(ScriptTiming, Timer1StartsTheScriptOnceThenClosesItsWindow) {
  platform::TSimClock Clock(1000);
  platform::SetClock(&Clock);
  TTaskFrm Window0;
  Window0.SetBounds(0, 0, 320, 200);
  TWindowList List = {&Window0};
  Window0.WindowList = &List;
  Window0.Timer1.SetEnabled(true);
  int Closes = 0;
  Window0.OnClose = [&] { ++Closes; };
  // Values the start has to replace.
  FontSize = ColumnWidth = RowHeight = 0;
  OnPump = [&] {
    // The timer must not fire again while the script pumps messages.
    EXPECT_FALSE(Window0.Timer1.Enabled());
    EXPECT_EQ(Closes, 0);
    FakeThread->Stopped = true;
  };
  Window0.Timer1Timer();
  EXPECT_FALSE(PumpedAt.empty());
  EXPECT_EQ(Closes, 1);
  EXPECT_EQ(PrimaryWnd, &Window0);
  EXPECT_EQ(ScreenWidth, 320);
  EXPECT_EQ(ScreenHeight, 200);
  EXPECT_EQ(FontSize, 14);
  EXPECT_EQ(ColumnWidth, 16);
  EXPECT_EQ(RowHeight, 20);
  EXPECT_FALSE(LowColour);
  ASSERT_NE(FakeThread, nullptr);
  EXPECT_EQ(FakeThread->Windows, &List);
  ASSERT_NE(PrimaryDC, nullptr);
  EXPECT_EQ(PrimaryDC->Font(), SceneFont);
  ResetSceneSlots();
}

TEST(ScriptColours, DerivedFromTheTint) {
  ResetSettings();
  TFakeThread Default;
  EXPECT_EQ(TextColour, platform::RGB(80, 248, 7));
  EXPECT_EQ(BrightTextColour, platform::RGB(150, 251, 106));
  EXPECT_EQ(DimTextColour, platform::RGB(57, 177, 5));

  // Lightness above 1/1.4 is limited to white.
  TintR = 230;
  TintG = 253;
  TintB = 157;
  TFakeThread Light;
  EXPECT_EQ(TextColour, platform::RGB(230, 253, 157));
  EXPECT_EQ(BrightTextColour, platform::RGB(255, 255, 255));
  const THSL HSL = ColourToHSL(TextColour);
  EXPECT_EQ(DimTextColour, HSLToRGB(HSL.Hue, HSL.Saturation, HSL.Lightness * 0.713).Colour);
  ResetSettings();
}

TEST(ScriptCreation, StartsUnstoppedAndSeedsTheGenerator) {
  platform::RandSeed(12345);
  TFakeThread Script;
  EXPECT_FALSE(Script.Stopped);
  EXPECT_EQ(Script.LastPump, 0u);
  EXPECT_EQ(Script.Windows, nullptr);
  EXPECT_NE(platform::GetRandSeed(), 12345u);
}

}  // namespace
}  // namespace thezelmor
