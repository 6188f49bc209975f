#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "thezelmor/core/Script.h"
#include "thezelmor/core/Taskform.h"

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

  // The message pump that records when it ran.
  std::function<void()> Pump() {
    return [this] {
      PumpedAt.push_back(platform::Clock().TickCount());
      if (OnPump) OnPump();
    };
  }
  // A script with the default settings that pumps through Pump.
  struct TPumpedScript : TFakeThread {
    explicit TPumpedScript(std::function<void()> Pump) : TFakeThread(TSettingsValues{}) {
      Context.MessagePump = std::move(Pump);
    }
  };
  void TearDown() override { platform::SetClock(nullptr); }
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
    TPumpedScript Script(Pump());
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
  TPumpedScript Script(Pump());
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
  platform::SetClock(&Clock);
  TPumpedScript Script(Pump());
  EXPECT_FALSE(Script.Wait(0));
  EXPECT_TRUE(Clock.SleptAt.empty());
  Script.Context.Stopped = true;
  EXPECT_TRUE(Script.Wait(0));
}

TEST_F(ScriptTiming, PollPumpsAtMostEveryFiftyMilliseconds) {
  platform::TSimClock Clock(1000);
  platform::SetClock(&Clock);
  TPumpedScript Script(Pump());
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
  TPumpedScript Script(Pump());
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
  platform::SetClock(&Clock);
  TPumpedScript Script(Pump());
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
  platform::SetClock(&Clock);
  TTaskFrm Window0, Window1;
  Window0.SetBounds(0, 0, 320, 200);
  TWindowList List = {&Window0, &Window1};
  Window0.WindowList = &List;
  Window0.Settings.UseEscapeLMBExit = true;
  Window0.MessagePump = Pump();
  Window0.Timer1.SetEnabled(true);
  int Closes = 0;
  Window0.OnClose = [&] { ++Closes; };
  OnPump = [&] {
    // The timer must not fire again while the script pumps messages.
    EXPECT_FALSE(Window0.Timer1.Enabled());
    EXPECT_EQ(Closes, 0);
    // Every window's input reaches the running script.
    ASSERT_NE(Window0.FakeThread, nullptr);
    EXPECT_EQ(Window0.Context, &Window0.FakeThread->Context);
    EXPECT_EQ(Window1.Context, &Window0.FakeThread->Context);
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
  EXPECT_EQ(Context.Windows, &List);
  ASSERT_NE(Context.PrimaryDC, nullptr);
  EXPECT_EQ(Context.PrimaryDC->Font(), Context.Slots.SceneFont);
  // Input after the end reaches no script.
  EXPECT_EQ(Window0.Context, nullptr);
  EXPECT_EQ(Window1.Context, nullptr);
}

TEST(ScriptColours, DerivedFromTheTint) {
  TFakeThread Default{TSettingsValues{}};
  EXPECT_EQ(Default.Context.TextColour, platform::RGB(80, 248, 7));
  EXPECT_EQ(Default.Context.BrightTextColour, platform::RGB(150, 251, 106));
  EXPECT_EQ(Default.Context.DimTextColour, platform::RGB(57, 177, 5));

  // Lightness above 1/1.4 is limited to white.
  TSettingsValues Settings;
  Settings.TintR = 230;
  Settings.TintG = 253;
  Settings.TintB = 157;
  TFakeThread Light{Settings};
  const TScriptContext& C = Light.Context;
  EXPECT_EQ(C.TextColour, platform::RGB(230, 253, 157));
  EXPECT_EQ(C.BrightTextColour, platform::RGB(255, 255, 255));
  const THSL HSL = ColourToHSL(C.TextColour);
  EXPECT_EQ(C.DimTextColour, HSLToRGB(HSL.Hue, HSL.Saturation, HSL.Lightness * 0.713).Colour);
}

TEST(ScriptCreation, StartsUnstoppedAndSeedsTheGenerator) {
  platform::RandSeed(12345);
  TFakeThread Script{TSettingsValues{}};
  EXPECT_FALSE(Script.Context.Stopped);
  EXPECT_FALSE(Script.Context.WakeRequested);
  EXPECT_EQ(Script.LastPump, 0u);
  EXPECT_EQ(Script.Context.Windows, nullptr);
  EXPECT_NE(platform::GetRandSeed(), 12345u);
}

}  // namespace
}  // namespace thezelmor
