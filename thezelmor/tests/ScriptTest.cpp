#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "thezelmor/core/Script.h"
#include "thezelmor/core/Settings.h"

namespace thezelmor {
namespace {

// A simulated clock on which reading the time also lets one millisecond
// pass every few reads, so that a loop that spins without sleeping ends (and
// shows in Reads). Its sleeps stand for the waits for messages: a sleep ends
// early when a message is due (MessageAt), as input ends a real wait.
class TTickingClock final : public platform::TClock {
 public:
  explicit TTickingClock(uint32_t Start) : Now(Start) {}
  uint32_t TickCount() override {
    if (++Reads % 4 == 0) ++Now;
    return Now;
  }
  void Sleep(uint32_t Ms) override {
    SleptAt.push_back(Now);
    const uint32_t Until = Now + Ms;
    const bool MessageFirst =
        MessageAt && int32_t(*MessageAt - Now) > 0 && int32_t(*MessageAt - Until) < 0;
    Now = MessageFirst ? *MessageAt : Until;
  }
  uint32_t Now;
  int Reads = 0;
  std::vector<uint32_t> SleptAt;
  std::optional<uint32_t> MessageAt;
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

TEST_F(ScriptTiming, WaitSleepsToItsDeadlineWithoutSpinning) {
  struct {
    const char* Name;
    uint32_t Start;
    uint32_t Ms;
  } Cases[] = {{"short", 1000, 100}, {"long", 1000, 60000}, {"across the wrap", 0xFFFFFFC0u, 100}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTickingClock Clock(Case.Start);
    platform::SetClock(&Clock);
    PumpedAt.clear();
    TFakeThread Script;
    const int ReadsBefore = Clock.Reads;
    EXPECT_FALSE(Script.Wait(Case.Ms));
    const uint32_t Deadline = Case.Start + Case.Ms;
    // It ends on time: at the deadline, give or take the clock's own ticking.
    EXPECT_LE(int32_t(Clock.Now - Deadline), 1);
    EXPECT_GE(int32_t(Clock.Now - Deadline), 0);
    // It pumped first and then slept to the deadline in one go; a wait that
    // sleeps in small steps or spins reads the clock all the time.
    ASSERT_FALSE(PumpedAt.empty());
    EXPECT_LE(PumpedAt.front() - Case.Start, 1u);
    EXPECT_LE(Clock.SleptAt.size(), 2u);
    EXPECT_LE(Clock.Reads - ReadsBefore, 8);
  }
}

TEST_F(ScriptTiming, WaitEndsAtTheFirstMessageThatStopsTheScript) {
  TTickingClock Clock(1000);
  platform::SetClock(&Clock);
  TFakeThread Script;
  Clock.MessageAt = 1030;
  OnPump = [&] {
    if (Clock.Now >= 1030) Script.Stopped = true;
  };
  EXPECT_TRUE(Script.Wait(5000));
  EXPECT_GE(Clock.Now, 1030u);
  EXPECT_LE(Clock.Now, 1031u);
  // A message that does not stop the script does not end the wait.
  Script.Stopped = false;
  OnPump = nullptr;
  Clock.MessageAt = Clock.Now + 20;
  const uint32_t Deadline = Clock.Now + 100;
  EXPECT_FALSE(Script.Wait(100));
  EXPECT_GE(Clock.Now, Deadline);
  EXPECT_LE(Clock.Now, Deadline + 1);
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
  // The input that stops it comes at 3000 and ends the wait it falls in.
  Clock.MessageAt = 3000;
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
