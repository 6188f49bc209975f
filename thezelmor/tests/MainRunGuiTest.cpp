// The script's order of phases and the power save of its main rain, on
// windows that are never shown, with a simulated clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "thezelmor/core/Rain.h"
#include "thezelmor/core/Script.h"
#include "thezelmor/core/Taskform.h"
#include "thezelmor/core/Wipe.h"

namespace thezelmor {
namespace {

using platform::TBitmap32;

constexpr uint32_t DESKTOP = platform::RGBPixel(90, 90, 160);
constexpr uint32_t WHITE = platform::RGBPixel(255, 255, 255);
constexpr int KEY_A = 'A';
constexpr uint32_t SEED = 4242;

// A simulated clock on which every reading also lets a millisecond pass, so
// that passes which never sleep (the wipe) still see time go by.
class TReadingClock final : public platform::TClock {
 public:
  uint32_t TickCount() override { return Now++; }
  void Sleep(uint32_t Ms) override { Now += Ms; }
  uint32_t Now = 5000;
};

int CountPixels(const TBitmap32& Image, const std::function<bool(uint32_t)>& Test) {
  int N = 0;
  for (int Y = 0; Y < Image.Height(); ++Y)
    for (int X = 0; X < Image.Width(); ++X) N += Test(Image.Pixel(X, Y));
  return N;
}

int Lit(const TBitmap32& Image) {
  return CountPixels(Image, [](uint32_t P) { return P != 0 && P != DESKTOP; });
}

// Two render windows over a desktop, window 0 started by hand so that a test
// can set the context before the script runs. The message pump calls OnPump.
class MainRun : public ::testing::Test {
 protected:
  TTaskFrm Window0, Window1;
  TWindowList List{&Window0, &Window1};
  std::function<void(uint32_t Now)> OnPump;
  int Pumps = 0;

  void SetUpWindows(int W0, int H0, int W1, int H1, const TSettingsValues& Settings) {
    Window0.SetBounds(0, 0, W0, H0);
    Window1.SetBounds(W0, 0, W1, H1);
    for (TTaskFrm* W : List) {
      TBitmap32 Desktop(W->ClientWidth(), W->ClientHeight());
      Desktop.Fill(DESKTOP);
      W->SetScreenImage(Desktop);
    }
    Window0.WindowList = &List;
    Window0.Settings = Settings;
    Window0.MessagePump = [this] {
      ++Pumps;
      if (OnPump) OnPump(Window0.Clock->TickCount());
    };
  }
  TFakeThread& Script() { return *Window0.FakeThread; }
  // Makes the script; its generator, which it seeds from the clock, is
  // seeded again with a fixed seed.
  TFakeThread& MakeSeededScript() {
    MakeScript(Window0);
    Window0.Generator.Seed(SEED);
    return Script();
  }
};

TSettingsValues RainOnly() {
  TSettingsValues S;
  S.ShowTitle = false;
  S.ShowIntro = false;
  return S;
}

// What the script is doing, as seen from outside at a message pump.
enum TPhase { phNothing, phWipe, phRain };

struct TSample {
  TPhase Phase;
  int WipeStep0, WipeStep1;
  int WarningPixels;
  bool Window1CornerIsDesktop;
};

TEST_F(MainRun, WarningThenTheWipeUntilWindow0IsDoneThenTheRain) {
  for (const bool LowColour : {false, true}) {
    SCOPED_TRACE(LowColour ? "low colour" : "true colour");
    TReadingClock Clock;
    Window0.Clock = &Clock;
    // Window 1 is larger, so its wipe is still running when window 0's ends.
    SetUpWindows(320, 240, 640, 480, RainOnly());
    std::vector<TSample> Samples;
    std::optional<uint32_t> RainSeenAt;
    OnPump = [&](uint32_t Now) {
      const TWipeState& W0 = *Window0.Wipe;
      const TWipeState& W1 = *Window1.Wipe;
      const TPhase Phase = !Window0.Rain->Runs().empty() ? phRain
                           : W0.Rings() > 0              ? phWipe
                                                         : phNothing;
      const TBitmap32& S0 = Window0.ScreenImage();
      Samples.push_back({Phase, W0.Rings(), W1.Rings(),
                         CountPixels(S0, [](uint32_t P) { return P == WHITE; }),
                         Window1.ScreenImage().Pixel(0, 0) == DESKTOP});
      if (Phase == phRain && !RainSeenAt) RainSeenAt = Now;
      if (RainSeenAt && Now - *RainSeenAt > 6000) Window1.FormKeyUp(KEY_A);
    };
    MakeSeededScript();
    Script().Context.LowColour = LowColour;
    Script().Run();
    EXPECT_TRUE(Script().Context.Stopped);

    ASSERT_GE(Samples.size(), 3u);
    // The first pump comes after window 0's first ring: the warning shows
    // (when wanted) and the desktop is still there.
    EXPECT_EQ(Samples.front().Phase, phWipe);
    if (LowColour) {
      EXPECT_GT(Samples.front().WarningPixels, 200);
    } else {
      EXPECT_EQ(Samples.front().WarningPixels, 0);
    }
    EXPECT_TRUE(Samples.front().Window1CornerIsDesktop);
    // Wipe, then rain, never back.
    for (size_t I = 1; I < Samples.size(); ++I)
      EXPECT_GE(Samples[I].Phase, Samples[I - 1].Phase) << "sample " << I;
    EXPECT_EQ(Samples.back().Phase, phRain);
    // The wipe stepped both windows in passes and ended with window 0's:
    // window 0 drew all its rings, window 1 one more ring than that, which
    // is far from its own end; the corner of window 1 kept the desktop
    // until the rain cleared it.
    const int Rings0 = WipeRingCount(320, 240);
    ASSERT_LT(Rings0 + 1, WipeRingCount(640, 480));
    for (const TSample& S : Samples) {
      if (S.Phase != phRain) {
        EXPECT_TRUE(S.Window1CornerIsDesktop);
        EXPECT_LE(S.WipeStep0, Rings0);
        EXPECT_GE(S.WipeStep1, S.WipeStep0 - 1);
        EXPECT_LE(S.WipeStep1, S.WipeStep0 + 1);
        continue;
      }
      EXPECT_EQ(S.WipeStep0, Rings0);
      EXPECT_EQ(S.WipeStep1, Rings0 + 1);
      EXPECT_FALSE(S.Window1CornerIsDesktop);
    }
    // The rain ran on both windows: glyphs, and nothing of the desktop.
    for (TTaskFrm* W : List) {
      EXPECT_GT(Lit(W->ScreenImage()), 500);
      EXPECT_EQ(CountPixels(W->ScreenImage(), [](uint32_t P) { return P == DESKTOP; }), 0);
    }
    Window0.FakeThread.reset();
    OnPump = nullptr;
  }
}

// The notice as the script draws it, at (X, Y) of a black image of the
// given size.
TBitmap32 NoticeImage(int Width, int Height, int X, int Y, const char* Line2) {
  TBitmap32 Image(Width, Height);
  Image.Fill(0);
  platform::TDeviceContext DC(Image);
  TSceneSlots Slots;
  SelectSceneFont(Slots, DC, NOTICE_FONT_SIZE);
  DC.SetTextColor(NOTICE_COLOUR);
  DC.SetBkMode(platform::bkTransparent);
  DC.TextOut(X, Y, NOTICE_LINE_1);
  DC.TextOut(X, Y + NOTICE_LINE_SPACING, Line2);
  return Image;
}

// The top left corner of what is lit in Image.
std::optional<platform::TPoint> InkCorner(const TBitmap32& Image) {
  std::optional<platform::TPoint> Corner;
  for (int Y = 0; Y < Image.Height(); ++Y)
    for (int X = 0; X < Image.Width(); ++X)
      if (Image.Pixel(X, Y) != 0) {
        if (!Corner) Corner = platform::TPoint{X, Y};
        Corner->X = std::min(Corner->X, X);
      }
  return Corner;
}

// Where the notice lies on Screen when Screen shows the notice and nothing
// else: the place of its text cell, found from its ink.
std::optional<platform::TPoint> NoticeAt(const TBitmap32& Screen, const char* Line2) {
  const std::optional<platform::TPoint> Ink = InkCorner(Screen);
  const std::optional<platform::TPoint> Offset = InkCorner(NoticeImage(800, 100, 0, 0, Line2));
  if (!Ink || !Offset) return std::nullopt;
  const platform::TPoint At{Ink->X - Offset->X, Ink->Y - Offset->Y};
  const TBitmap32 Expected = NoticeImage(Screen.Width(), Screen.Height(), At.X, At.Y, Line2);
  for (int Y = 0; Y < Screen.Height(); ++Y)
    for (int X = 0; X < Screen.Width(); ++X)
      if (Screen.Pixel(X, Y) != Expected.Pixel(X, Y)) return std::nullopt;
  return At;
}

bool ShowsNotice(const TBitmap32& Screen, const char* Line2) {
  return NoticeAt(Screen, Line2).has_value();
}

class PowerSave : public MainRun {
 protected:
  platform::TSimClock Clock{100000};
  uint32_t Start = 0;

  void Begin(int Timeout, bool EscapeLMB) {
    Window0.Clock = &Clock;
    TSettingsValues S = RainOnly();
    S.SuspendTimeout = Timeout;
    S.UseEscapeLMBExit = EscapeLMB;
    // Window 0 is wide enough for the notice to move across it; window 1
    // is narrower than the notice.
    SetUpWindows(800, 300, 480, 260, S);
    Start = Clock.TickCount();
  }
  // Milliseconds since the script started.
  uint32_t Since(uint32_t Now) const { return Now - Start; }
};

TEST_F(PowerSave, AfterAMinuteEveryWindowShowsTheNoticeRedrawnEverySixSeconds) {
  Begin(1, false);
  std::vector<std::vector<platform::TPoint>> Notices;  // per redraw, per window
  uint32_t StoppedAt = 0;
  OnPump = [&](uint32_t Now) {
    const uint32_t T = Since(Now);
    if (T < 60000) {
      for (TTaskFrm* W : List) {
        ASSERT_FALSE(ShowsNotice(W->ScreenImage(), NOTICE_EXIT_LINE)) << T;
        if (T > 20000) {
          ASSERT_GT(Lit(W->ScreenImage()), 100) << "no rain at " << T;
        }
      }
      return;
    }
    // Power save begins after the frame that ends past the minute; the
    // notice comes at once and again every 6 s.
    const size_t Expected = T < 60040 ? 0 : (T - 60040) / 6100 + 1;
    if (Notices.size() < Expected && (T - 60040) % 6100 < 1000) {
      std::vector<platform::TPoint> At;
      for (TTaskFrm* W : List) {
        const std::optional<platform::TPoint> P = NoticeAt(W->ScreenImage(), NOTICE_EXIT_LINE);
        ASSERT_TRUE(P) << "no clean notice on a window at " << T;
        At.push_back(*P);
      }
      Notices.push_back(At);
    }
    if (Notices.size() == 3 && !StoppedAt) {
      Window0.FormKeyUp(KEY_A);
      StoppedAt = Now;
    }
  };
  MakeSeededScript().Run();
  ASSERT_EQ(Notices.size(), 3u);
  EXPECT_LE(Clock.TickCount() - StoppedAt, 200u) << "a key ends the saver in power save";
  for (const std::vector<platform::TPoint>& At : Notices) {
    EXPECT_LE(At[0].X, 800 - 529);
    EXPECT_LT(At[0].Y, 300);
    EXPECT_EQ(At[1].X, 0) << "a window narrower than the notice has it at its left edge";
    EXPECT_LT(At[1].Y, 260);
  }
  // Each redraw picks new places, on each window its own.
  EXPECT_FALSE(Notices[0][0].X == Notices[1][0].X && Notices[1][0].X == Notices[2][0].X);
  EXPECT_FALSE(Notices[0][1].Y == Notices[1][1].Y && Notices[1][1].Y == Notices[2][1].Y);
}

TEST_F(PowerSave, WithEscapeLMBExitActivityRestartsTheMinuteAndWakesTheRain) {
  Begin(1, true);
  enum { stRain, stWoken, stNoticed, stResumed, stDone } Stage = stRain;
  uint32_t WokenAt = 0, NoticedAt = 0, ResumedAt = 0;
  OnPump = [&](uint32_t Now) {
    const uint32_t T = Since(Now);
    const bool Notice = ShowsNotice(Window0.ScreenImage(), NOTICE_RESUME_LINE);
    switch (Stage) {
      case stRain:
        ASSERT_FALSE(Notice) << T;
        if (T >= 30000) {
          // A key other than Escape during the rain restarts the minute.
          Window1.FormKeyUp(KEY_A);
          ASSERT_FALSE(Script().Context.Stopped);
          WokenAt = Now;
          Stage = stWoken;
        }
        break;
      case stWoken:
        if (Now - WokenAt <= 60000) {
          ASSERT_FALSE(Notice) << "power save " << Now - WokenAt << " ms after the key";
        } else if (Now - WokenAt > 60300) {
          for (TTaskFrm* W : List)
            ASSERT_TRUE(NoticeAt(W->ScreenImage(), NOTICE_RESUME_LINE)) << Now - WokenAt;
          NoticedAt = Now;
          Stage = stNoticed;
        }
        break;
      case stNoticed:
        if (Now - NoticedAt > 2000) {
          // Moving the mouse in power save clears the windows and resumes.
          Window0.FormMouseMove(200, 200);
          ResumedAt = Now;
          Stage = stResumed;
        }
        break;
      case stResumed:
        if (Now - ResumedAt < 300) break;
        for (TTaskFrm* W : List)
          ASSERT_FALSE(ShowsNotice(W->ScreenImage(), NOTICE_RESUME_LINE)) << T;
        if (Now - ResumedAt > 15000) {
          for (TTaskFrm* W : List) ASSERT_GT(Lit(W->ScreenImage()), 100) << "the rain is back";
          Window1.FormKeyUp(platform::VK_ESCAPE);
          Stage = stDone;
        }
        break;
      case stDone:
        break;
    }
  };
  MakeSeededScript().Run();
  EXPECT_EQ(Stage, stDone);
  EXPECT_TRUE(Script().Context.Stopped);
}

// Timeouts that never suspend: none, a negative one, and ones whose
// milliseconds do not fit a signed 32-bit count. The clock jumps past the
// longest timeout that does fit, then the rain must still be running.
TEST_F(MainRun, PowerSaveNeverBeginsWithoutAUsableTimeout) {
  constexpr uint32_t JUMP = uint32_t(MAX_SUSPEND_MINUTES + 1) * MS_PER_MINUTE + 60000;
  for (const int Timeout : {0, -3, MAX_SUSPEND_MINUTES + 1, 100000}) {
    SCOPED_TRACE(Timeout);
    platform::TSimClock Clock(7000);
    Window0.Clock = &Clock;
    TSettingsValues S = RainOnly();
    S.SuspendTimeout = Timeout;
    SetUpWindows(64, 40, 48, 40, S);
    std::optional<uint32_t> JumpedAt;
    OnPump = [&](uint32_t Now) {
      if (!JumpedAt && Now - 7000 > 1000) {
        Clock.Advance(JUMP);
        JumpedAt = Clock.TickCount();
      } else if (JumpedAt && Now - *JumpedAt > 2000) {
        Window0.FormKeyUp(KEY_A);
      }
    };
    MakeSeededScript().Run();
    // The rain was still being stepped when the saver ended.
    for (TTaskFrm* W : List) EXPECT_LE(Clock.TickCount() - W->Rain->LastFrameTick(), 100u);
    Window0.FakeThread.reset();
  }
}

// The longest usable timeout does suspend once its time has passed.
TEST_F(MainRun, TheLongestUsableTimeoutSuspends) {
  platform::TSimClock Clock(7000);
  Window0.Clock = &Clock;
  TSettingsValues S = RainOnly();
  S.SuspendTimeout = MAX_SUSPEND_MINUTES;
  SetUpWindows(64, 40, 48, 40, S);
  std::optional<uint32_t> JumpedAt;
  OnPump = [&](uint32_t Now) {
    if (!JumpedAt && Now - 7000 > 1000) {
      Clock.Advance(uint32_t(MAX_SUSPEND_MINUTES) * MS_PER_MINUTE);
      JumpedAt = Clock.TickCount();
    } else if (JumpedAt && Now - *JumpedAt > 2000) {
      Window0.FormKeyUp(KEY_A);
    }
  };
  MakeSeededScript().Run();
  for (TTaskFrm* W : List) EXPECT_GT(Clock.TickCount() - W->Rain->LastFrameTick(), 1000u);
}

}  // namespace
}  // namespace thezelmor

namespace thezelmor {
namespace {

bool ImagesDiffer(const TBitmap32& A, const TBitmap32& B) {
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      if (A.Pixel(X, Y) != B.Pixel(X, Y)) return true;
  return false;
}

// The whole show: the title forms on both windows, the intro then draws on
// window 0 alone while window 1 stays black, and the main rain follows on
// both windows.
TEST_F(MainRun, WithTitleAndIntroTheShowReachesTheMainRain) {
  platform::TSimClock Clock(9000);
  Window0.Clock = &Clock;
  SetUpWindows(320, 240, 200, 160, TSettingsValues{});
  bool TitleFormedOnBoth = false;
  int IntroPumps = 0, RainPumps = 0;
  TBitmap32 Last0 = Window0.ScreenImage(), Last1 = Window1.ScreenImage();
  OnPump = [&](uint32_t) {
    if (Window0.Title->Formed() && Window1.Title->Formed()) TitleFormedOnBoth = true;
    const bool Changed0 = ImagesDiffer(Last0, Window0.ScreenImage());
    const bool Changed1 = ImagesDiffer(Last1, Window1.ScreenImage());
    const bool Black1 = Lit(Window1.ScreenImage()) == 0 &&
                        CountPixels(Window1.ScreenImage(), [](uint32_t P) { return P != 0; }) == 0;
    if (TitleFormedOnBoth && Black1 && Changed0) ++IntroPumps;
    if (IntroPumps > 0 && Changed1) ++RainPumps;
    Last0 = Window0.ScreenImage();
    Last1 = Window1.ScreenImage();
    if (RainPumps > 20 || Clock.TickCount() - 9000 > 600000) Window1.FormKeyUp(KEY_A);
  };
  MakeSeededScript().Run();
  EXPECT_TRUE(TitleFormedOnBoth);
  EXPECT_GT(IntroPumps, 10);
  EXPECT_GT(RainPumps, 20);
  EXPECT_TRUE(Script().Context.Stopped);
}

}  // namespace
}  // namespace thezelmor
