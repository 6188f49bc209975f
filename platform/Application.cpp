/*
 * Wraps a QApplication and turns Qt's input events and activation changes into TMessage values for
 * one callback, while a single-shot timer drives a frame timer from the event loop. Input comes in
 * through an event filter on the application object and activation through a signal; both end in
 * TImpl::Send, which sets the idle tick anew after the callback. The callback and the frame timer
 * sit in TImpl, and either may be absent. The functions at the end convert Qt's screen and cursor
 * values to the platform's own types.
 */
#include "platform/Application.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/FrameTimer.h"
#include "platform/QtInput.h"

namespace platform {

namespace {

// Not owned: the constructor sets it as its last step, and the destructor clears it only if it
// still points to the object being destroyed.
TApplication* TheApplication = nullptr;

// The toolkit's chatter (missing runtime folders, unknown settings) is not
// for a screensaver's user; only real failures reach standard error.
void QuietMessages(QtMsgType Type, const QMessageLogContext&, const QString& Text) {
  if (Type == QtCriticalMsg || Type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", Text.toLocal8Bit().constData());
}

}  // namespace

// Sees input before it is dispatched. Every input event passes a window
// object first and is then forwarded to the widget, so looking only at
// window objects reports each event once.
class TInputFilter : public QObject {
 public:
  explicit TInputFilter(TApplication::TImpl& Impl) : FImpl(Impl) {}
  bool eventFilter(QObject* Receiver, QEvent* Event) override;

 private:
  TApplication::TImpl& FImpl;
};

struct TApplication::TImpl {
  // Members are destroyed in reverse order, so the filter and the idle tick go before the
  // QApplication they work with.
  std::unique_ptr<QApplication> App;
  std::unique_ptr<TInputFilter> Filter;
  TMessageFilter OnMessage;
  // Not owned. Whoever destroys the timer must first call SetIdleTimer(nullptr), or the next tick
  // would use a dead pointer.
  TDXTimer* IdleTimer = nullptr;
  QTimer IdleTick;
  bool EverActive = false;

  void Send(const TMessage& Msg) {
    if (!OnMessage) return;
    bool Handled = false;
    OnMessage(Msg, Handled);
    // The callback may have changed when the next frame is due, so the sleep is worked out again.
    ArmIdle();
  }

  // Sleeps in the event loop until the frame timer is due; a paused timer
  // is looked at again ten times a second.
  void ArmIdle() {
    if (!IdleTimer) return;
    const int Due = IdleTimer->MsUntilDue();
    // A negative time stands for a paused timer. Starting a running QTimer restarts it, so at most
    // one tick is pending however often this is called.
    IdleTick.start(Due < 0 ? 100 : Due);
  }

  // With the states active, inactive, active, the first is swallowed and the other two are
  // reported. An inactive state before the first activation is swallowed too and leaves EverActive
  // false.
  void OnStateChanged(Qt::ApplicationState State) {
    const bool Active = State == Qt::ApplicationActive;
    if (!EverActive) {
      // The activation that comes with the first window is no change.
      EverActive = Active;
      return;
    }
    // The frame timer learns of the change first, because Send ends by asking it when it is next
    // due.
    if (IdleTimer) IdleTimer->SetAppActive(Active);
    TMessage Msg;
    Msg.Kind = mkActivate;
    Msg.Active = Active;
    Send(Msg);
  }
};

bool TInputFilter::eventFilter(QObject* Receiver, QEvent* Event) {
  if (!Receiver->isWindowType()) return false;
  TMessage Msg;
  switch (Event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress: {
      const auto* Mouse = static_cast<QMouseEvent*>(Event);
      const QPoint P = Mouse->globalPosition().toPoint();
      Msg.Kind = Event->type() == QEvent::MouseMove ? mkMouseMove : mkMouseDown;
      Msg.X = P.x();
      Msg.Y = P.y();
      Msg.Button = ButtonOf(Mouse->button());
      break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* Key = static_cast<QKeyEvent*>(Event);
      // A held key can repeat as pairs of release and press. Dropping the repeated releases leaves
      // a run of mkKeyDown and a single mkKeyUp at the end.
      if (Event->type() == QEvent::KeyRelease && Key->isAutoRepeat()) return false;
      Msg.Kind = Event->type() == QEvent::KeyPress ? mkKeyDown : mkKeyUp;
      Msg.Key = VirtualKey(Key);
      const Qt::KeyboardModifiers Mods = Key->modifiers();
      // The key itself is tested as well, since the modifiers may not yet include Alt when Alt
      // goes down. Alt+F4 gives true, Ctrl+Alt+F4 false.
      Msg.SysKey =
          (Key->key() == Qt::Key_Alt || (Mods & Qt::AltModifier)) && !(Mods & Qt::ControlModifier);
      break;
    }
    default:
      return false;
  }
  FImpl.Send(Msg);
  // False lets the event travel on to its receiver.
  return false;
}

bool DisplayAvailable() {
  // A platform plugin chosen by name may need no X display, so DISPLAY is not looked at then.
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    return true;
  const QByteArray Display = qgetenv("DISPLAY");
  if (Display.isEmpty()) return false;
  // A local display ":N" has a socket; without it the connection would fail
  // deep inside the toolkit with an abort.
  if (Display.startsWith(':')) {
    // For ":0.1" this gives "0", and the socket looked for is /tmp/.X11-unix/X0.
    const QByteArray Number = Display.mid(1).split('.').value(0);
    struct stat St;
    return stat(("/tmp/.X11-unix/X" + Number).constData(), &St) == 0;
  }
  return true;
}

// QApplication keeps referring to Argc and Argv, so both must outlive this object.
TApplication::TApplication(int& Argc, char** Argv) : FImpl(std::make_unique<TImpl>()) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "%s: no display available (is DISPLAY set?)\n",
                 Argc > 0 ? Argv[0] : "program");
    std::exit(1);
  }
  // Installed before the QApplication is made, so that messages from its start-up are filtered
  // too.
  qInstallMessageHandler(QuietMessages);
  FImpl->App = std::make_unique<QApplication>(Argc, Argv);
  FImpl->Filter = std::make_unique<TInputFilter>(*FImpl);
  FImpl->App->installEventFilter(FImpl->Filter.get());
  FImpl->IdleTick.setSingleShot(true);
  FImpl->IdleTick.setTimerType(Qt::PreciseTimer);
  // The tick is single-shot, so ArmIdle is what keeps the chain going. If DoIdle leads to
  // SetIdleTimer(nullptr), ArmIdle returns early and the ticks end.
  QObject::connect(&FImpl->IdleTick, &QTimer::timeout, [Impl = FImpl.get()] {
    if (Impl->IdleTimer) Impl->IdleTimer->DoIdle();
    Impl->ArmIdle();
  });
  QObject::connect(FImpl->App.get(), &QGuiApplication::applicationStateChanged,
                   [Impl = FImpl.get()](Qt::ApplicationState S) { Impl->OnStateChanged(S); });
  TheApplication = this;
}

TApplication::~TApplication() {
  if (FImpl->App) FImpl->App->removeEventFilter(FImpl->Filter.get());
  if (TheApplication == this) TheApplication = nullptr;
}

void TApplication::SetTitle(const std::string& Title) {
  QCoreApplication::setApplicationName(QString::fromStdString(Title));
}

void TApplication::SetOnMessage(TMessageFilter Filter) {
  FImpl->OnMessage = std::move(Filter);
}

void TApplication::SetIdleTimer(TDXTimer* Timer) {
  FImpl->IdleTimer = Timer;
  if (Timer)
    FImpl->ArmIdle();
  else
    FImpl->IdleTick.stop();
}

int TApplication::Run() {
  return QApplication::exec();
}

void TApplication::Terminate(int ExitCode) {
  // The exit code becomes the result of exec, and so of Run.
  QCoreApplication::exit(ExitCode);
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool TApplication::Active() const {
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

TApplication* TApplication::Instance() {
  return TheApplication;
}

static TRect ToRect(const QRect& R) {
  // QRect's right and bottom are the last pixels inside: a screen 1920 wide at 0 has right() 1919,
  // and adding 1 gives the excluded edge 1920.
  return {R.left(), R.top(), R.right() + 1, R.bottom() + 1};
}

TRect PrimaryScreenRect() {
  const QScreen* Screen = QGuiApplication::primaryScreen();
  return Screen ? ToRect(Screen->geometry()) : TRect{0, 0, 1024, 768};
}

std::vector<TRect> MonitorRects() {
  std::vector<TRect> Rects;
  for (const QScreen* Screen : QGuiApplication::screens())
    Rects.push_back(ToRect(Screen->geometry()));
  // The list is never empty, so a caller may take its first element without a check.
  if (Rects.empty()) Rects.push_back(PrimaryScreenRect());
  return Rects;
}

int ScreenBitsPerPixel() {
  const QScreen* Screen = QGuiApplication::primaryScreen();
  return Screen ? Screen->depth() : 32;
}

TPoint CursorPos() {
  const QPoint P = QCursor::pos();
  return {P.x(), P.y()};
}

}  // namespace platform
