#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/testing/PixelCompare.h"
#include "thezelmor/core/Rain.h"
#include "thezelmor/core/Script.h"
#include "thezelmor/core/Taskform.h"

namespace thezelmor {
namespace {

using platform::TBitmap32;
using platform::TDeviceContext;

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

  platform::TRandom Generator{1};

  // The message pump that records when, on Clock, it ran.
  std::function<void()> Pump(platform::TClock& Clock) {
    return [this, &Clock] {
      PumpedAt.push_back(Clock.TickCount());
      if (OnPump) OnPump();
    };
  }
  // A script with the default settings on Clock that pumps through Pump.
  struct TPumpedScript : TFakeThread {
    TPumpedScript(ScriptTiming& Test, platform::TClock& Clock)
        : TFakeThread(TSettingsValues{}, Clock, Test.Generator, TWindowList{}, nullptr, nullptr,
                      Test.Pump(Clock)) {}
  };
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
    PumpedAt.clear();
    TPumpedScript Script(*this, Clock);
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
  TPumpedScript Script(*this, Clock);
  Clock.MessageAt = 1030;
  OnPump = [&] {
    if (Clock.Now >= 1030) Script.Context.Stopped = true;
  };
  EXPECT_TRUE(Script.Wait(5000));
  EXPECT_GE(Clock.Now, 1030u);
  EXPECT_LE(Clock.Now, 1031u);
  // A message that does not stop the script does not end the wait.
  Script.Context.Stopped = false;
  OnPump = nullptr;
  Clock.MessageAt = Clock.Now + 20;
  const uint32_t Deadline = Clock.Now + 100;
  EXPECT_FALSE(Script.Wait(100));
  EXPECT_GE(Clock.Now, Deadline);
  EXPECT_LE(Clock.Now, Deadline + 1);
}

TEST_F(ScriptTiming, WaitOfZeroReturnsAtOnce) {
  TTickingClock Clock(1000);
  TPumpedScript Script(*this, Clock);
  EXPECT_FALSE(Script.Wait(0));
  EXPECT_TRUE(Clock.SleptAt.empty());
  Script.Context.Stopped = true;
  EXPECT_TRUE(Script.Wait(0));
}

TEST_F(ScriptTiming, PollPumpsAtMostEveryFiftyMilliseconds) {
  platform::TSimClock Clock(1000);
  TPumpedScript Script(*this, Clock);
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
  TPumpedScript Script(*this, Clock);
  Script.Poll();
  ASSERT_EQ(PumpedAt.size(), 1u);
  Clock.Set(0x20);  // 48 ms later across the wrap
  Script.Poll();
  EXPECT_EQ(PumpedAt.size(), 1u);
  OnPump = [&] { Script.Context.Stopped = true; };
  Clock.Set(0x23);  // 51 ms later
  EXPECT_TRUE(Script.Poll());
  EXPECT_EQ(PumpedAt.size(), 2u);
}

// Without a window the main rain still paces itself and pumps messages, so
// the input that stops it is seen within a frame and a poll.
TEST_F(ScriptTiming, RunWithoutAWindowEndsSoonAfterTheStop) {
  TTickingClock Clock(1000);
  TPumpedScript Script(*this, Clock);
  OnPump = [&] {
    if (Clock.Now >= 3000) Script.Context.Stopped = true;
  };
  Script.Run();
  EXPECT_TRUE(Script.Context.Stopped);
  EXPECT_GE(Clock.Now, 3000u);
  EXPECT_LT(Clock.Now, 3000 + POLL_INTERVAL + 2 * FRAME_TARGET_MS);
  ASSERT_GE(PumpedAt.size(), 20u);
  for (size_t I = 1; I < PumpedAt.size(); ++I)
    EXPECT_LE(PumpedAt[I] - PumpedAt[I - 1], POLL_INTERVAL + FRAME_TARGET_MS) << "pump " << I;
}

TEST_F(ScriptTiming, Timer1StartsTheScriptOnceThenClosesItsWindow) {
  platform::TSimClock Clock(1000);
  TTaskFrm Window0, Window1;
  Window0.SetBounds(0, 0, 320, 200);
  TWindowList List = {&Window0, &Window1};
  Window0.WindowList = &List;
  Window0.Settings.UseEscapeLMBExit = true;
  Window0.Clock = &Clock;
  Window0.MessagePump = Pump(Clock);
  Window0.Timer1.SetEnabled(true);
  int Closes = 0;
  Window0.OnClose = [&] { ++Closes; };
  OnPump = [&] {
    // The timer must not fire again while the script pumps messages.
    EXPECT_FALSE(Window0.Timer1.Enabled());
    EXPECT_EQ(Closes, 0);
    // Every window's input reaches the running script.
    ASSERT_NE(Window0.FakeThread, nullptr);
    EXPECT_TRUE(Window0.OnExit && Window0.OnWake);
    EXPECT_TRUE(Window1.EscapeLMBExit) << "the windows follow window 0's settings";
    Window1.FormKeyUp('A');
    EXPECT_TRUE(Window0.FakeThread->Context.WakeRequested);
    EXPECT_FALSE(Window0.FakeThread->Context.Stopped);
    Window1.FormKeyUp(platform::VK_ESCAPE);
  };
  Window0.Timer1Timer();
  EXPECT_FALSE(PumpedAt.empty());
  EXPECT_EQ(Closes, 1);
  ASSERT_NE(Window0.FakeThread, nullptr);
  const TScriptContext& Context = Window0.FakeThread->Context;
  EXPECT_TRUE(Context.Stopped);
  EXPECT_TRUE(Context.Settings.UseEscapeLMBExit) << "the script runs with window 0's settings";
  EXPECT_EQ(Context.PrimaryWnd, &Window0);
  EXPECT_EQ(Context.ScreenWidth, 320);
  EXPECT_EQ(Context.ScreenHeight, 200);
  EXPECT_EQ(Context.FontSize, 14);
  EXPECT_EQ(Context.ColumnWidth, 16);
  EXPECT_EQ(Context.RowHeight, 20);
  EXPECT_FALSE(Context.LowColour);
  EXPECT_EQ(Context.Windows, List);
  EXPECT_EQ(&Context.Clock, &Clock);
  EXPECT_EQ(&Context.Generator, &Window0.Generator);
  ASSERT_NE(Context.PrimaryDC, nullptr);
  EXPECT_EQ(Context.PrimaryDC->Font(), Context.Slots.SceneFont);
  // Input after the end reaches no script.
  EXPECT_FALSE(Window0.OnExit || Window0.OnWake);
  EXPECT_FALSE(Window1.OnExit || Window1.OnWake);
}

TEST(ScriptColours, DerivedFromTheTint) {
  platform::TSimClock Clock;
  platform::TRandom Generator;
  TFakeThread Default{TSettingsValues{}, Clock, Generator};
  EXPECT_EQ(Default.Context.TextColour, platform::RGB(80, 248, 7));
  EXPECT_EQ(Default.Context.BrightTextColour, platform::RGB(150, 251, 106));
  EXPECT_EQ(Default.Context.DimTextColour, platform::RGB(57, 177, 5));

  // Lightness above 1/1.4 is limited to white.
  TSettingsValues Settings;
  Settings.TintR = 230;
  Settings.TintG = 253;
  Settings.TintB = 157;
  TFakeThread Light{Settings, Clock, Generator};
  const TScriptContext& C = Light.Context;
  EXPECT_EQ(C.TextColour, platform::RGB(230, 253, 157));
  EXPECT_EQ(C.BrightTextColour, platform::RGB(255, 255, 255));
  const THSL HSL = ColourToHSL(C.TextColour);
  EXPECT_EQ(C.DimTextColour, HSLToRGB(HSL.Hue, HSL.Saturation, HSL.Lightness * 0.713).Colour);
}

TEST(ScriptCreation, StartsUnstoppedWithoutWindows) {
  platform::TSimClock Clock;
  platform::TRandom Generator;
  TFakeThread Script{TSettingsValues{}, Clock, Generator};
  EXPECT_FALSE(Script.Context.Stopped);
  EXPECT_FALSE(Script.Context.WakeRequested);
  EXPECT_EQ(Script.LastPump, 0u);
  EXPECT_TRUE(Script.Context.Windows.empty());
  EXPECT_EQ(Script.Context.PrimaryWnd, nullptr);
}

// The script seeds its generator from its clock as it starts; the
// process-wide generator is left alone.
TEST(ScriptCreation, SeedsWindow0sGeneratorAndNoOther) {
  platform::RandSeed(12345);
  platform::TSimClock Clock(1000);
  TTaskFrm Window0;
  Window0.SetBounds(0, 0, 64, 48);
  TWindowList List = {&Window0};
  Window0.WindowList = &List;
  Window0.Clock = &Clock;
  Window0.Generator.Seed(12345);
  TFakeThread& Script = MakeScript(Window0);
  EXPECT_NE(Window0.Generator.GetSeed(), 12345u);
  EXPECT_EQ(&Script.Context.Generator, &Window0.Generator);
  EXPECT_EQ(platform::GetRandSeed(), 12345u);
}

// Two scripts with generators of their own seeded alike draw alike, draw
// after draw, and the process-wide generator is untouched.
TEST(ScriptCreation, ContextsWithGeneratorsSeededAlikeDrawAlike) {
  platform::RandSeed(777);
  platform::TSimClock ClockA, ClockB;
  platform::TRandom GeneratorA(31), GeneratorB(31);
  TFakeThread A{TSettingsValues{}, ClockA, GeneratorA}, B{TSettingsValues{}, ClockB, GeneratorB};
  TBitmap32 ScreenA(320, 200), ScreenB(320, 200);
  TDeviceContext DCA(ScreenA), DCB(ScreenB);
  auto RainOf = [](TScriptContext& C, TDeviceContext& DC) {
    return std::make_unique<TMainRainState>(DC, 320, 200, C.GlyphAtlas, RainSettings(C.Settings),
                                            C.Clock, C.Generator);
  };
  auto RainA = RainOf(A.Context, DCA), RainB = RainOf(B.Context, DCB);
  RainA->Start();
  RainB->Start();
  for (int I = 0; I < 300; ++I) {
    ClockA.Advance(40);
    ClockB.Advance(40);
    RainA->Step();
    RainB->Step();
  }
  EXPECT_NE(GeneratorA.GetSeed(), 31u);
  EXPECT_EQ(GeneratorA.GetSeed(), GeneratorB.GetSeed());
  EXPECT_GT(RainA->Events().size(), 0u);
  EXPECT_EQ(RainA->Events().size(), RainB->Events().size());
  EXPECT_TRUE(platform::testkit::SamePixels(ScreenA, ScreenB, "rain-of-two-contexts"));
  EXPECT_EQ(platform::GetRandSeed(), 777u);
}

}  // namespace
}  // namespace thezelmor
