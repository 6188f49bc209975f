// The window half of the backend on a real message loop: forms, input, the
// message filter, timers, the idle timer and the preview's child windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/DXDraw.h"
#include "platform/DeviceContext.h"
#include "platform/Form.h"
#include "platform/FrameTimer.h"
#include "platform/Module.h"
#include "platform/Timer.h"
#include "platform/win32/WindowSystem.h"

namespace platform {
namespace {

// Long enough for a loaded machine; a test that gets there has failed.
constexpr int DEADLINE_MS = 20000;

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int Argc = 0;
    App = std::make_unique<TApplication>(Argc, nullptr);
  }
  void TearDown() override {
    win32::SetLoopWait(nullptr);
    win32::LeaveModuleMode();
    SetMainForm(nullptr);
    App.reset();
  }

  // Runs the loop until something ends it, or fails at the deadline.
  int RunWithDeadline() {
    TTimer Deadline;
    bool Late = false;
    Deadline.OnTimer = [&] {
      Late = true;
      App->Terminate(99);
    };
    Deadline.SetInterval(DEADLINE_MS);
    Deadline.SetEnabled(true);
    const int Code = App->Run();
    EXPECT_FALSE(Late) << "the loop did not end by itself";
    return Code;
  }

  // A borderless form shown at Left, Top, found by its caption.
  HWND ShowForm(TForm& Form, const std::string& Caption, int Left, int Top, int Width, int Height) {
    Form.SetCaption(Caption);
    Form.SetBorderStyle(bsNone);
    Form.SetColor(RGB(0, 0, 0));
    Form.SetBounds(Left, Top, Width, Height);
    Form.Show();
    App->ProcessMessages();
    return FindWindowW(win32::WindowClassName(), win32::Widen(Caption).c_str());
  }

  std::unique_ptr<TApplication> App;
};

COLORREF PixelOf(HWND Window, int X, int Y) {
  const HDC Device = ::GetDC(Window);
  const COLORREF Colour = GetPixel(Device, X, Y);
  ReleaseDC(Window, Device);
  return Colour;
}

void PaintDirectly(HWND Window, COLORREF Colour) {
  const HDC Device = ::GetDC(Window);
  const ::HBRUSH Brush = ::CreateSolidBrush(Colour);
  RECT Client;
  GetClientRect(Window, &Client);
  FillRect(Device, &Client, Brush);
  DeleteObject(Brush);
  ReleaseDC(Window, Device);
}

constexpr COLORREF BLUE_MARK = 0x00FF0000;  // blue, in the system's byte order

TEST_F(WindowsTest, AFlushPresentsTheChangedRectangleOnlyAndAPaintTheWholeFrame) {
  TForm Form;
  const HWND Window = ShowForm(Form, "present", 40, 40, 64, 48);
  ASSERT_TRUE(Window);
  // What the window shows, painted past the form: a presentation of the
  // whole frame would paint it over.
  PaintDirectly(Window, BLUE_MARK);
  ASSERT_EQ(PixelOf(Window, 40, 30), BLUE_MARK);

  auto Context = Form.GetDC();
  Context->SelectObject(platform::CreateSolidBrush(RGB(255, 0, 0)));
  Context->SelectObject(CreatePen(psClear, 1, 0));
  Context->Rectangle(10, 10, 20, 20);
  FlushScreen();
  EXPECT_EQ(PixelOf(Window, 12, 12), COLORREF(0x000000FF)) << "the change is not on the screen";
  EXPECT_EQ(PixelOf(Window, 18, 18), COLORREF(0x000000FF));
  EXPECT_EQ(PixelOf(Window, 40, 30), BLUE_MARK) << "more than the change was presented";
  EXPECT_EQ(PixelOf(Window, 2, 2), BLUE_MARK) << "more than the change was presented";

  InvalidateRect(Window, nullptr, FALSE);
  UpdateWindow(Window);
  EXPECT_EQ(PixelOf(Window, 40, 30), COLORREF(0)) << "a paint shows the whole screen image";
  EXPECT_EQ(PixelOf(Window, 12, 12), COLORREF(0x000000FF));
}

struct TPostedInput {
  const char* Name;
  UINT Message;
  WPARAM W;
  LPARAM L;
  TMessage Want;
};

TMessage Key(TMessageKind Kind, int Code, bool SysKey) {
  TMessage M;
  M.Kind = Kind;
  M.Key = Code;
  M.SysKey = SysKey;
  return M;
}

TMessage Pointer(TMessageKind Kind, int X, int Y, TMouseButton Button = mbLeft) {
  TMessage M;
  M.Kind = Kind;
  M.X = X;
  M.Y = Y;
  M.Button = Button;
  return M;
}

// The form lies at (100, 60); pointer messages carry client positions.
const LPARAM ALT_HELD = LPARAM(1) << 29;
const TPostedInput POSTED[] = {
    {"key down", WM_KEYDOWN, 'A', 1, Key(mkKeyDown, 'A', false)},
    {"key up", WM_KEYUP, VK_ESCAPE, 1 | (LPARAM(3) << 30), Key(mkKeyUp, VK_ESCAPE, false)},
    {"Alt+F4", WM_SYSKEYDOWN, VK_F4, 1 | ALT_HELD, Key(mkKeyDown, VK_F4, true)},
    {"Alt itself", WM_SYSKEYDOWN, VK_MENU, 1 | ALT_HELD, Key(mkKeyDown, VK_MENU, true)},
    {"F10 without Alt", WM_SYSKEYUP, VK_F10, 1 | (LPARAM(3) << 30), Key(mkKeyUp, VK_F10, false)},
    {"pointer move", WM_MOUSEMOVE, 0, MAKELPARAM(7, 9), Pointer(mkMouseMove, 107, 69)},
    {"right button", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 2),
     Pointer(mkMouseDown, 130, 62, mbRight)},
    {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(0, 0),
     Pointer(mkMouseDown, 100, 60, mbMiddle)},
};

TEST_F(WindowsTest, PostedInputReachesTheFilterInScreenPositionsAndTheFormInClientOnes) {
  TForm Form;
  const HWND Window = ShowForm(Form, "input", 100, 60, 64, 48);
  ASSERT_TRUE(Window);
  ASSERT_EQ(Form.WindowRect(), (TRect{100, 60, 164, 108}));
  for (const TPostedInput& Case : POSTED) {
    SCOPED_TRACE(Case.Name);
    std::vector<TMessage> Seen;
    App->SetOnMessage([&](const TMessage& M, bool&) {
      // The system may add pointer moves of its own where the pointer is.
      if (M.Kind != mkMouseMove || Case.Want.Kind == mkMouseMove) Seen.push_back(M);
    });
    std::vector<int> Released;
    std::vector<TPoint> Moved;
    Form.OnKeyUp = [&](int K) { Released.push_back(K); };
    Form.OnMouseMove = [&](int X, int Y) { Moved.push_back({X, Y}); };
    ASSERT_TRUE(PostMessageW(Window, Case.Message, Case.W, Case.L));
    App->ProcessMessages();
    const TMessage& W = Case.Want;
    bool Found = false;
    for (const TMessage& M : Seen)
      Found = Found || (M.Kind == W.Kind && M.Key == W.Key && M.SysKey == W.SysKey && M.X == W.X &&
                        M.Y == W.Y && (W.Kind != mkMouseDown || M.Button == W.Button));
    EXPECT_TRUE(Found) << "the filter did not see it as wanted; it saw " << Seen.size()
                       << " messages, the first of kind " << (Seen.empty() ? -1 : Seen[0].Kind)
                       << " key " << (Seen.empty() ? 0 : Seen[0].Key) << " at "
                       << (Seen.empty() ? 0 : Seen[0].X) << "," << (Seen.empty() ? 0 : Seen[0].Y);
    if (W.Kind == mkKeyUp) {
      EXPECT_EQ(Released, std::vector<int>{W.Key});
    } else if (W.Kind == mkKeyDown) {
      EXPECT_TRUE(Released.empty());
    } else if (W.Kind == mkMouseMove) {
      EXPECT_NE(std::find(Moved.begin(), Moved.end(), TPoint{7, 9}), Moved.end());
    }
  }
}

TEST_F(WindowsTest, ATimerTicksOnTheLoopUntilItIsStopped) {
  TTimer Timer;
  int Ticks = 0;
  Timer.OnTimer = [&] {
    if (++Ticks == 3) {
      Timer.SetEnabled(false);
      App->Terminate(7);
    }
  };
  Timer.SetInterval(10);
  Timer.SetEnabled(true);
  EXPECT_EQ(RunWithDeadline(), 7);
  EXPECT_EQ(Ticks, 3);
  // A stopped timer's messages that were still queued do not tick it.
  App->ProcessMessages();
  EXPECT_EQ(Ticks, 3);
}

TEST_F(WindowsTest, ATimerMadeBeforeTheApplicationStartsWhenEnabledAgain) {
  App.reset();
  TTimer Timer;
  Timer.SetInterval(10);
  Timer.SetEnabled(true);
  EXPECT_TRUE(Timer.Enabled());
  int Argc = 0;
  App = std::make_unique<TApplication>(Argc, nullptr);
  int Ticks = 0;
  Timer.OnTimer = [&] {
    ++Ticks;
    App->Terminate(0);
  };
  Timer.SetEnabled(true);
  RunWithDeadline();
  EXPECT_EQ(Ticks, 1);
}

// The loop's waits are counted, and each moves a simulated clock by the time
// the loop asked to sleep: a loop that spins asks for nothing and never gets
// to the next tick.
TEST_F(WindowsTest, TheIdleTimerSleepsUntilItsNextTickIsDue) {
  TSimClock Sim(5000);
  TDXTimer Frames(Sim);
  Frames.SetInterval(20);
  Frames.SetEnabled(true);
  int Ticks = 0;
  Frames.OnTimer = [&](TDXTimer&, int) {
    if (++Ticks == 10) App->Terminate(0);
  };
  std::vector<DWORD> Waits;
  win32::SetLoopWait([&](DWORD Ms) {
    Waits.push_back(Ms);
    if (Ms != INFINITE) Sim.Advance(Ms);
    if (Waits.size() > 1000) App->Terminate(1);
  });
  App->SetIdleTimer(&Frames);
  EXPECT_EQ(App->Run(), 0);
  EXPECT_EQ(Ticks, 10);
  ASSERT_EQ(Waits.size(), 10u) << "one sleep before each tick";
  for (DWORD Ms : Waits) EXPECT_EQ(Ms, 20u);
}

TEST_F(WindowsTest, APausedIdleTimerIsLookedAtTenTimesASecond) {
  TSimClock Sim(5000);
  TDXTimer Frames(Sim);
  Frames.SetInterval(20);
  Frames.SetEnabled(false);
  std::vector<DWORD> Waits;
  win32::SetLoopWait([&](DWORD Ms) {
    Waits.push_back(Ms);
    if (Waits.size() == 5) App->Terminate(0);
  });
  App->SetIdleTimer(&Frames);
  App->Run();
  EXPECT_EQ(Waits, std::vector<DWORD>(5, 100));
}

TEST_F(WindowsTest, WithoutAnIdleTimerTheLoopSleepsUntilAMessageComes) {
  std::vector<DWORD> Waits;
  win32::SetLoopWait([&](DWORD Ms) {
    Waits.push_back(Ms);
    App->Terminate(0);
  });
  App->Run();
  EXPECT_EQ(Waits, std::vector<DWORD>{INFINITE});
}

TEST_F(WindowsTest, MonitorsStartWithThePrimaryOne) {
  const std::vector<TRect> Monitors = MonitorRects();
  ASSERT_FALSE(Monitors.empty());
  EXPECT_EQ(Monitors.front(), PrimaryScreenRect());
  // The primary monitor holds the desktop's origin.
  EXPECT_EQ(Monitors.front().Left, 0);
  EXPECT_EQ(Monitors.front().Top, 0);
  EXPECT_EQ(Monitors.front().Width(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(Monitors.front().Height(), GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(WindowsTest, TheMainFormsCloseEndsTheLoop) {
  TForm Form;
  ShowForm(Form, "main", 10, 10, 32, 32);
  SetMainForm(&Form);
  int Closes = 0;
  Form.OnClose = [&] { ++Closes; };
  TTimer Closer;
  Closer.OnTimer = [&] { Form.Close(); };
  Closer.SetInterval(10);
  Closer.SetEnabled(true);
  EXPECT_EQ(RunWithDeadline(), 0);
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(Form.Visible());
}

TEST_F(WindowsTest, ATerminateBeforeRunEndsItAtOnce) {
  App->Terminate(3);
  EXPECT_EQ(App->Run(), 3);
}

// Another program that takes the focus on request: a window of a thread of
// its own, which the system treats apart from the test's for activation.
class TOtherProgram {
 public:
  TOtherProgram() : FThread([this] { Run(); }) {}
  ~TOtherProgram() {
    while (!FThreadId) std::this_thread::yield();
    PostThreadMessageW(FThreadId, WM_QUIT, 0, 0);
    FThread.join();
  }
  void TakeFocus() {
    while (!FThreadId) std::this_thread::yield();
    PostThreadMessageW(FThreadId, WM_APP, 0, 0);
  }
  HWND Window() const { return FWindow; }

 private:
  void Run() {
    FWindow = CreateWindowExW(0, L"STATIC", L"other program", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48,
                              nullptr, nullptr, nullptr, nullptr);
    FThreadId = GetCurrentThreadId();
    MSG M;
    while (GetMessageW(&M, nullptr, 0, 0) > 0) {
      if (M.message == WM_APP) SetForegroundWindow(FWindow);
      DispatchMessageW(&M);
    }
    DestroyWindow(FWindow);
  }

  std::atomic<HWND> FWindow = nullptr;
  std::atomic<DWORD> FThreadId = 0;
  std::thread FThread;
};

// True once Condition holds, dispatching the test's own messages meanwhile.
template <typename TCondition>
bool PollFor(TApplication& App, TCondition Condition) {
  for (const DWORD Start = GetTickCount(); GetTickCount() - Start < DWORD(DEADLINE_MS);) {
    App.ProcessMessages();
    if (Condition()) return true;
    ::Sleep(10);
  }
  return false;
}

// A saver with a single window, its drawing control's, must still hear that
// another program took the focus; the forms are not the only windows that
// tell the application.
TEST_F(WindowsTest, AnotherProgramTakingTheFocusFromTheDrawingWindowReachesTheFilter) {
  TOtherProgram Other;
  Other.TakeFocus();
  ASSERT_TRUE(PollFor(*App, [&] {
    return Other.Window() && GetForegroundWindow() == Other.Window();
  })) << "the other program did not take the focus first";
  TDXDraw Draw;
  Draw.SetCaption("rain");
  Draw.ShowFullScreen();
  ASSERT_TRUE(PollFor(*App, [&] { return App->Active(); })) << "the drawing window has no focus";

  std::vector<bool> Seen;
  App->SetOnMessage([&](const TMessage& M, bool&) {
    if (M.Kind != mkActivate) return;
    Seen.push_back(M.Active);
    App->Terminate(0);
  });
  Other.TakeFocus();
  EXPECT_EQ(RunWithDeadline(), 0);
  EXPECT_EQ(Seen, std::vector<bool>{false}) << "the loss of the focus is the only change seen";
}

// A surface larger than the screen (a resolution above the screen's own) is
// shrunk by dropping pixels, never by merging them: light on black would
// go black.
TEST_F(WindowsTest, ASurfaceShrunkToTheScreenKeepsItsLightPixels) {
  TDXDraw Draw;
  Draw.SetCaption("shrunk");
  const TRect Screen = PrimaryScreenRect();
  TBitmap32& Surface = Draw.Surface();
  Surface.SetSize(Screen.Width() * 2, Screen.Height() * 2);
  // One pixel of each 2 x 2 block is black, a different one from block to
  // block, so that whichever pixel of a block is kept three blocks in four
  // stay green.
  for (int Y = 0; Y < Surface.Height(); ++Y)
    for (int X = 0; X < Surface.Width(); ++X) {
      const bool Black = X % 2 + 2 * (Y % 2) == (X / 2 + Y / 2) % 4;
      Surface.ScanLine(Y)[X] = Black ? 0 : 0x0000FF00;
    }
  Draw.ShowFullScreen();
  App->ProcessMessages();
  Draw.Repaint();
  const HWND Window = FindWindowW(win32::WindowClassName(), L"shrunk");
  ASSERT_TRUE(Window);
  int Green = 0;
  for (int X = 0; X < 100; ++X) Green += PixelOf(Window, X, 100) == 0x0000FF00;
  EXPECT_GT(Green, 50) << "the shrunk surface lost its light pixels";
}

// What the shell gives a button on the taskbar: a visible top-level window
// that asks for one, or one that no window owns and that is no tool window.
bool HasTaskbarButton(HWND Window) {
  const LONG_PTR Ex = GetWindowLongPtrW(Window, GWL_EXSTYLE);
  if (!IsWindowVisible(Window) || GetParent(Window)) return false;
  if (Ex & WS_EX_APPWINDOW) return true;
  return !GetWindow(Window, GW_OWNER) && !(Ex & WS_EX_TOOLWINDOW);
}

TEST_F(WindowsTest, TheShowsWindowsStayAboveOthersWithoutTaskbarButtons) {
  TDXDraw Draw;
  Draw.SetCaption("rain");
  Draw.ShowFullScreen();
  // A render window placed on top, and a cover made full-screen.
  TForm Placed;
  ShowForm(Placed, "placed", 0, 0, 64, 48);
  Placed.PlaceOnTop(10, 10, 64, 48);
  TForm Cover;
  Cover.SetCaption("cover");
  Cover.SetBounds(0, 0, 64, 48);
  Cover.ShowFullScreen();
  App->ProcessMessages();
  for (const wchar_t* Caption : {L"rain", L"placed", L"cover"}) {
    SCOPED_TRACE(win32::Narrow(Caption));
    const HWND Window = FindWindowW(win32::WindowClassName(), Caption);
    ASSERT_TRUE(Window);
    EXPECT_NE(GetWindowLongPtrW(Window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "not above others";
    EXPECT_FALSE(HasTaskbarButton(Window)) << "a button on the taskbar";
  }
}

struct TPreviewArgs {
  std::vector<std::string> Args;
  bool Module;
  uint32_t WindowId;
  bool Error;
};

TEST(PreviewArgs, ThePreviewSwitchNamesTheWindow) {
  const TPreviewArgs Cases[] = {
      {{"/p", "1234"}, true, 1234, false},
      {{"/P", "0x1F"}, true, 0x1F, false},
      {{"/p:77"}, true, 77, false},
      {{"/p"}, true, 0, true},
      {{"/p", "window"}, true, 0, true},
      {{"/p", "0"}, true, 0, true},
      {{"/s"}, false, 0, false},
      {{"/c:1234"}, false, 0, false},
      {{"-window-id", "5"}, false, 0, false},
      {{}, false, 0, false},
  };
  for (const TPreviewArgs& Case : Cases) {
    SCOPED_TRACE(Case.Args.empty() ? std::string("none") : Case.Args[0]);
    // The daemon's variable of other systems means nothing here.
    const TModuleRequest R = ParseModuleArgs(Case.Args, "42");
    EXPECT_EQ(R.Module, Case.Module);
    EXPECT_EQ(R.Error.empty(), !Case.Error) << R.Error;
    if (!Case.Error) {
      EXPECT_EQ(R.WindowId, Case.WindowId);
    }
  }
}

TEST_F(WindowsTest, APreviewFillsItsWindowTakesNoInputAndEndsWhenTheWindowGoes) {
  const HWND Parent = CreateWindowExW(0, L"STATIC", L"settings page", WS_POPUP | WS_VISIBLE, 200,
                                      100, 152, 112, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(Parent);
  const TModuleRequest Request =
      ParseModuleArgs({"/p", std::to_string(reinterpret_cast<uintptr_t>(Parent))}, nullptr);
  ASSERT_TRUE(Request.Module);
  EnterModuleMode(Request, "test");
  ASSERT_TRUE(InModuleMode());
  EXPECT_EQ(ModuleWindowRect(), (TRect{0, 0, 152, 112}));

  TForm Form;
  Form.SetBounds(0, 0, 152, 112);
  SetMainForm(&Form);
  int Closes = 0;
  Form.OnClose = [&] { ++Closes; };
  Form.ShowInModuleWindow();
  const HWND Child = GetWindow(Parent, GW_CHILD);
  ASSERT_TRUE(Child);
  EXPECT_EQ(GetParent(Child), Parent);
  EXPECT_EQ(Form.WindowRect(), (TRect{200, 100, 352, 212})) << "the child fills its window";
  EXPECT_TRUE(Form.Visible());

  int Seen = 0;
  App->SetOnMessage([&](const TMessage&, bool&) { ++Seen; });
  PostMessageW(Child, WM_KEYDOWN, VK_ESCAPE, 1);
  App->ProcessMessages();
  EXPECT_EQ(Seen, 0) << "a preview takes no input";

  TTimer Destroyer;
  Destroyer.OnTimer = [&] {
    Destroyer.SetEnabled(false);
    DestroyWindow(Parent);
  };
  Destroyer.SetInterval(20);
  Destroyer.SetEnabled(true);
  EXPECT_EQ(RunWithDeadline(), 0);
  EXPECT_EQ(Closes, 1) << "the show ends as on a key in run mode";
}

}  // namespace
}  // namespace platform
