/*
 * Starts the saver's windows on three offscreen screens, sends them key, mouse and close events
 * through Qt, and checks when they end the show or merely wake it. Some tests let window 0 start a
 * script and do their work inside its message pump, through RunUntilMainFormCloses. Others switch
 * Timer1 off, so that no script starts, and catch the windows' calls with AttachContext. The tests
 * after these try a single window on its own and the choice of saver mode from the command line.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <deque>
#include <functional>

#include "platform/Form.h"
#include "platform/Module.h"
#include "thezelmor/core/Script.h"
#include "thezelmor/core/Settings.h"
#include "thezelmor/ui/Startup.h"

namespace thezelmor {
namespace {

using platform::TRect;

// Returns the first match, hidden windows included, so windows with the same captions from an
// earlier test must be gone by then; TearDown sees to that.
QWidget* WindowTitled(const QString& Title) {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->windowTitle() == Title) return W;
  return nullptr;
}

class RunWindows : public ::testing::Test {
 protected:
  // What the windows tell a running script, for tests that start none.
  struct TAttached {
    bool Stopped = false;
    bool WakeRequested = false;
  } Attached;
  // Empty until a test calls CreateRunWindows. Declared after Attached and so destroyed before it,
  // which keeps the target of the windows' callbacks alive as long as the windows.
  std::unique_ptr<TRunWindows> Run;

  // Needs Run to be filled, and replaces the OnExit and OnWake of every window, so a stop or wake
  // from any of them lands in the same two flags.
  TAttached& AttachContext() {
    for (TTaskFrm* W : Run->WindowList) {
      W->OnExit = [this] { Attached.Stopped = true; };
      W->OnWake = [this](bool Requested) { Attached.WakeRequested = Requested; };
    }
    return Attached;
  }

  void TearDown() override {
    // The main form is one of the windows Run owns, so the pointer to it is cleared before they
    // are destroyed.
    platform::SetMainForm(nullptr);
    Run.reset();
    // Lets Qt work off events still queued, so that they do not run into the next test.
    QCoreApplication::processEvents();
  }

  // The script window 0 started; none before it starts.
  TFakeThread* Script() const { return Run->WindowList[0]->FakeThread.get(); }
  // Valid only once the script has started, since Script() is null before that. Tests therefore
  // call it inside the pump or after asserting Script().
  TScriptContext& Context() const { return Script()->Context; }

  // Shows the main form and runs the events until it has closed; the
  // script pumps through Pump.
  void RunUntilMainFormCloses(std::function<void()> Pump) {
    // The lambda below holds a copy of this running timer, which keeps the same start, so the pump
    // and the outer loop share one limit of 20 seconds.
    QElapsedTimer Guard;
    Guard.start();
    TTaskFrm* Window0 = Run->WindowList[0];
    // In place before the form is shown, so that the script finds it from its first pump on.
    Window0->MessagePump = [Pump, Guard, Window0] {
      Pump();
      // Delivers what Pump has just posted, so the effect of an event can be seen at the next
      // pump.
      QCoreApplication::processEvents();
      // A script that nothing stops would otherwise keep the test here.
      TScriptContext* Context = Window0->FakeThread ? &Window0->FakeThread->Context : nullptr;
      // The check of Stopped makes the failure appear once, not at every later pump.
      if (Guard.elapsed() > 20000 && Context && !Context->Stopped) {
        ADD_FAILURE() << "the script was not stopped";
        Context->Stopped = true;
      }
    };
    platform::MainForm()->Show();
    // The time limit also ends the loop when no script ever starts; the tests then notice that
    // Script() is null.
    while (Window0->Visible() && Guard.elapsed() < 20000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
};

TEST_F(RunWindows, ThreeScreensGiveThreeWindowsOnTheirRectangles) {
  ASSERT_EQ(QGuiApplication::screens().size(), 3)
      << "the offscreen screen configuration is missing";
  Run = CreateRunWindows(TSettingsValues{});
  // The further windows are up before the loop; window 0 comes with it.
  for (int I = 0; I < 3; ++I) EXPECT_EQ(Run->WindowList[I]->Visible(), I != 0) << I;
  platform::MainForm()->Show();
  // Left, top, right and bottom in desktop coordinates: the second screen runs from 800 to 1824
  // and is 1024 wide, and the third starts 100 pixels down and measures 640 by 480.
  const TRect Expected[] = {{0, 0, 800, 600}, {800, 0, 1824, 768}, {1824, 100, 2464, 580}};
  ASSERT_EQ(Run->WindowList.size(), 3u);
  for (int I = 0; I < 3; ++I) {
    TTaskFrm* W = Run->WindowList[I];
    SCOPED_TRACE(I);
    EXPECT_EQ(W->Caption(), "Win" + std::to_string(I));
    EXPECT_EQ(W->WindowRect(), Expected[I]);
    EXPECT_EQ(W->BorderStyle(), platform::bsNone);
    EXPECT_EQ(W->ClientWidth(), Expected[I].Width());
    EXPECT_EQ(W->ClientHeight(), Expected[I].Height());
    EXPECT_EQ(W->Timer1.Enabled(), I == 0);
    // Only window 0 gets the list of all windows, just as only its timer runs.
    EXPECT_EQ(W->WindowList, I == 0 ? &Run->WindowList : nullptr);
    QWidget* Native = WindowTitled(QString::fromStdString(W->Caption()));
    ASSERT_NE(Native, nullptr);
    EXPECT_TRUE(Native->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Native->screen(), QGuiApplication::screens()[I]);
  }
  EXPECT_EQ(platform::MainForm(), Run->WindowList[0]);

  ASSERT_NE(Run->Mask, nullptr);
  EXPECT_EQ(Run->Mask->Caption(), "Form3");
  // A strip two pixels high along the top of the first screen.
  EXPECT_EQ(Run->Mask->WindowRect(), (TRect{0, 0, 800, 2}));
  EXPECT_TRUE(Run->Mask->Visible());
  ASSERT_NE(Run->About, nullptr);
  EXPECT_FALSE(Run->About->Visible());
}

TEST_F(RunWindows, WindowsStartWithTheDesktopBeneathThem) {
  // A window of some other program over the first screen.
  QWidget Other;
  Other.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  Other.setGeometry(0, 0, 800, 600);
  Other.setStyleSheet("background: rgb(255, 0, 255);");
  Other.setAutoFillBackground(true);
  Other.show();
  // The other window has to be painted before CreateRunWindows, because the image is checked
  // without the saver's main form ever being shown.
  QCoreApplication::processEvents();
  Run = CreateRunWindows(TSettingsValues{});
  const platform::TBitmap32& Left = Run->WindowList[0]->ScreenImage();
  EXPECT_EQ(Left.Pixel(0, 0), platform::RGBPixel(255, 0, 255));
  // The last pixel of an 800 by 600 screen, so together with (0, 0) the opposite corners are
  // covered.
  EXPECT_EQ(Left.Pixel(799, 599), platform::RGBPixel(255, 0, 255));
}

TEST_F(RunWindows, AKeyReleasedOnAnotherWindowEndsTheSaver) {
  Run = CreateRunWindows(TSettingsValues{});
  QWidget* Right = WindowTitled("Win2");
  ASSERT_NE(Right, nullptr);
  int Pumps = 0;
  RunUntilMainFormCloses([&] {
    // The key goes down at the first pump and comes up at the third.
    ++Pumps;
    // postEvent takes ownership of the event, which is why it is allocated with new. It is
    // delivered at the end of this same pump.
    if (Pumps == 1)
      QCoreApplication::postEvent(Right,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    if (Pumps == 2) {
      // The press was delivered at the end of the first pump, so the window has already handled it
      // here.
      EXPECT_FALSE(Context().Stopped) << "a key press alone does not end it";
    }
    if (Pumps == 3)
      QCoreApplication::postEvent(Right,
                                  new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier));
  });
  ASSERT_NE(Script(), nullptr) << "the script never started";
  // Window 0 keeps its script after it has closed, so the context can still be read.
  EXPECT_TRUE(Context().Stopped);
  EXPECT_FALSE(Run->WindowList[0]->Visible());
  EXPECT_GE(Pumps, 4);
  // The script measured window 0 and selected the scene font on its context.
  EXPECT_EQ(Context().PrimaryWnd, Run->WindowList[0]);
  EXPECT_EQ(Context().ScreenWidth, 800);
  EXPECT_EQ(Context().ScreenHeight, 600);
  ASSERT_NE(Context().PrimaryDC, nullptr);
  EXPECT_EQ(Context().PrimaryDC->Font(), Context().Slots.SceneFont);
  EXPECT_FALSE(Context().LowColour);
}

TEST_F(RunWindows, ClosingAnotherWindowEndsTheSaver) {
  Run = CreateRunWindows(TSettingsValues{});
  QWidget* Middle = WindowTitled("Win1");
  ASSERT_NE(Middle, nullptr);
  bool Closed = false;
  RunUntilMainFormCloses([&] {
    // close() returns whether the window did close, so it is tried again at each pump until it
    // succeeds.
    if (!Closed) Closed = Middle->close();
  });
  ASSERT_NE(Script(), nullptr);
  EXPECT_TRUE(Context().Stopped);
  EXPECT_FALSE(Run->WindowList[0]->Visible());
}

TEST_F(RunWindows, EscapeModeOnlyWakesUntilEscape) {
  TSettingsValues Settings;
  Settings.UseEscapeLMBExit = true;
  Run = CreateRunWindows(Settings);
  QWidget* Middle = WindowTitled("Win1");
  ASSERT_NE(Middle, nullptr);
  // Each step runs at the first pump at which its condition holds.
  struct TStep {
    std::function<bool()> When;
    std::function<void()> Then;
  };
  // The steps are a key other than Escape, the right mouse button and then Escape. The first two
  // may only set WakeRequested, and the last one has to end the show.
  std::deque<TStep> Steps = {
      {[] { return true; },
       [&] {
         QCoreApplication::postEvent(Middle,
                                     new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier));
       }},
      {[&] { return Context().WakeRequested; },
       [&] {
         EXPECT_FALSE(Context().Stopped) << "another key only wakes";
         // Cleared so that the next step waits for a new wake, the one caused by the right button,
         // and does not run on this one.
         Context().WakeRequested = false;
         QCoreApplication::postEvent(
             Middle, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5),
                                     Middle->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                                     Qt::RightButton, Qt::NoModifier));
       }},
      {[&] { return Context().WakeRequested; },
       [&] {
         EXPECT_FALSE(Context().Stopped) << "the right button only wakes";
         QCoreApplication::postEvent(
             Middle, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
       }}};
  RunUntilMainFormCloses([&] {
    if (!Steps.empty() && Steps.front().When()) {
      Steps.front().Then();
      // Removed only after Then has returned, because the function being run is stored in the
      // front element.
      Steps.pop_front();
    }
  });
  ASSERT_NE(Script(), nullptr);
  EXPECT_TRUE(Context().Stopped);
  // An empty queue proves that Escape was really sent, and that the show did not end at an earlier
  // step.
  EXPECT_TRUE(Steps.empty());
}

TEST_F(RunWindows, PointerMovesAreMeasuredOnTheScreen) {
  Run = CreateRunWindows(TSettingsValues{});
  Run->WindowList[0]->Timer1.SetEnabled(false);
  TAttached& Script = AttachContext();
  TTaskFrm& Right = *Run->WindowList[2];
  QWidget* Native = WindowTitled("Win2");
  ASSERT_NE(Native, nullptr);
  // Events left over from creating the windows are handled before the reference point is set, so
  // that they cannot move it afterwards.
  QCoreApplication::processEvents();
  // The reference is kept in desktop coordinates: the window starts at (1824, 100), so its own
  // point (10, 10) is (1834, 110).
  Right.LastMouseX = 1824 + 10;
  Right.LastMouseY = 100 + 10;
  auto Move = [&](int X, int Y) {
    QMouseEvent Event(QEvent::MouseMove, QPointF(X, Y), Native->mapToGlobal(QPointF(X, Y)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Native, &Event);
  };
  Move(13, 14);  // 5 pixels from (10, 10) of this window
  EXPECT_FALSE(Script.Stopped);
  // A small move leaves the reference where it was, so several small moves in one direction add
  // up.
  EXPECT_EQ(Right.LastMouseX, 1834);
  // Now 4 across and 4 down from the reference, about 5.66 pixels, which is enough to end the show
  // and to move the reference here.
  Move(14, 14);
  EXPECT_TRUE(Script.Stopped);
  EXPECT_EQ(Right.LastMouseX, 1824 + 14);
  EXPECT_EQ(Right.LastMouseY, 100 + 14);
}

TEST_F(RunWindows, AHeldKeyRepeatingAsReleaseAndPressDoesNotEndIt) {
  Run = CreateRunWindows(TSettingsValues{});
  Run->WindowList[0]->Timer1.SetEnabled(false);  // no script of its own
  TAttached& Script = AttachContext();
  QWidget* Right = WindowTitled("Win2");
  ASSERT_NE(Right, nullptr);
  auto Send = [&](QEvent::Type Type, quint64 Time) {
    QKeyEvent Event(Type, Qt::Key_A, Qt::NoModifier);
    // In the repeats below, release and press carry the same time stamp, which sets them apart
    // from a key that was really let go.
    Event.setTimestamp(Time);
    QCoreApplication::sendEvent(Right, &Event);
  };
  // Runs the event loop for 200 ms. At the moment of a release nobody can know whether a press
  // will follow, so the verdict may come later.
  auto Settle = [] {
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  };
  Send(QEvent::KeyPress, 100);
  // Repeats of a held key, as some X servers send them.
  for (quint64 T : {760, 800, 840}) {
    Send(QEvent::KeyRelease, T);
    Send(QEvent::KeyPress, T);
  }
  Settle();
  EXPECT_FALSE(Script.Stopped);
  // No press follows this release, so it counts as the key coming up.
  Send(QEvent::KeyRelease, 900);
  Settle();
  EXPECT_TRUE(Script.Stopped);
}

TEST(RenderWindow, ShowingTakesThePointerAsReferenceAndClearsTheWake) {
  QCursor::setPos(1900, 300);
  // WakeRequested starts as true, so that the call made by Show to clear it can be seen.
  bool Stopped = false, WakeRequested = true;
  TTaskFrm Window;
  Window.OnExit = [&] { Stopped = true; };
  Window.OnWake = [&](bool Requested) { WakeRequested = Requested; };
  // Left, top, width and height, which covers 1824 to 2464 across and 100 to 580 down, so the
  // pointer at (1900, 300) is inside.
  Window.SetBounds(1824, 100, 640, 480);
  Window.Show();
  EXPECT_EQ(Window.LastMouseX, 1900);
  EXPECT_EQ(Window.LastMouseY, 300);
  EXPECT_FALSE(WakeRequested);
  // The pointer has not moved: the window's own report of it changes
  // nothing.
  const QPoint Client =
      QPoint(1900, 300) - QPoint(Window.WindowRect().Left, Window.WindowRect().Top);
  // Takes client coordinates, here (76, 200), which lead back to (1900, 300) on the desktop: a
  // move of zero.
  Window.FormMouseMove(Client.x(), Client.y());
  EXPECT_FALSE(Stopped);
}

// The letter after the first character decides, in either case, and what follows it is ignored:
// "/p1234" is a preview like "/P". A dash works in place of the slash for s but not for c, and a
// leading blank makes the switch unknown.
TEST(SaverMode, SwitchTable) {
  struct {
    std::vector<std::string> Args;
    TSaverMode Mode;
  } Cases[] = {
      {{"/s"}, smRun},
      {{"/S"}, smRun},
      {{"-s"}, smRun},
      {{"-S"}, smRun},
      {{"/c"}, smConfigure},
      {{"/C"}, smConfigure},
      {{"/c:1234"}, smConfigure},
      {{"/p", "1234"}, smPreview},
      {{"/P"}, smPreview},
      {{"/p1234"}, smPreview},
      {{"s"}, smNone},
      {{"-c"}, smNone},
      {{"/a"}, smNone},
      {{"/x"}, smNone},
      {{"/"}, smNone},
      {{""}, smNone},
      {{" /s"}, smNone},
  };
  // A switch means the same whatever the system does without one.
  for (const bool NoSwitchConfigures : {false, true}) {
    for (const auto& C : Cases) {
      // The message prints Args[0], so each row needs at least one argument; the empty list has
      // its own test below.
      EXPECT_EQ(SaverMode(C.Args, NoSwitchConfigures), C.Mode)
          << C.Args[0] << (NoSwitchConfigures ? " (no switch configures)" : "");
    }
  }
}

// Windows' "Configure" on a saver file starts it without a switch and
// waits for its settings; elsewhere no switch runs the show.
TEST(SaverMode, NoSwitchFollowsTheSystem) {
  EXPECT_EQ(SaverMode({}, false), smRun);
  EXPECT_EQ(SaverMode({}, true), smConfigure);
  EXPECT_FALSE(platform::NoSwitchOpensSettings());
}

}  // namespace
}  // namespace thezelmor
