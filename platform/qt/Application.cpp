#include "platform/Application.h"

#include <QtGui/qguiapplication_platform.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/Clock.h"
#include "platform/FrameTimer.h"
#include "platform/Module.h"
#include "platform/Shell.h"
#include "platform/posix/Folders.h"
#include "platform/qt/QtInput.h"

namespace platform {

namespace {

TApplication* TheApplication = nullptr;

// What the toolkit says while it starts is kept: when the start fails, that
// is the reason, and it is shown on one line. Afterwards its chatter (missing
// runtime folders, unknown settings) is not for a screensaver's user; only
// real failures reach standard error. A fatal message would abort the
// process; it ends it with exit code 1 instead.
std::mutex MessagesLock;
bool Starting = false;
std::string StartMessages;
std::string ProgramName = "program";

std::string OneLine(const QString& Text) {
  return Text.simplified().toLocal8Bit().toStdString();
}

void ToolkitMessages(QtMsgType Type, const QMessageLogContext&, const QString& Text) {
  const std::lock_guard<std::mutex> Lock(MessagesLock);
  const std::string Line = OneLine(Text);
  if (Type == QtFatalMsg) {
    const std::string& Reason = Starting && !StartMessages.empty() ? StartMessages : Line;
    std::fprintf(stderr, "%s: %s\n", ProgramName.c_str(), Reason.c_str());
    std::fflush(stderr);
    _exit(1);
  }
  if (Starting && Type != QtDebugMsg && Type != QtInfoMsg &&
      StartMessages.find(Line) == std::string::npos)
    StartMessages += (StartMessages.empty() ? "" : "; ") + Line;
  if (Type == QtCriticalMsg) std::fprintf(stderr, "%s\n", Line.c_str());
}

// The toolkit makes the runtime folder it is given when that is missing, and
// one of its own in the temporary folder when none is given. Neither is the
// user's choice, so it is shown the folder the platform's own files use.
void ShowToolkitRuntimeFolder() {
  const char* Given = std::getenv("XDG_RUNTIME_DIR");
  const std::string Folder = posix::RuntimeFolder();
  if (!Folder.empty() && (!Given || Folder != Given)) setenv("XDG_RUNTIME_DIR", Folder.c_str(), 1);
}

// The X display is used unless the toolkit is told to use another platform.
bool UsesX11() {
  const QByteArray Platform = qgetenv("QT_QPA_PLATFORM");
  if (!Platform.isEmpty()) return Platform.startsWith("xcb");
  return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

xcb_connection_t* X11Connection() {
  auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return X11 ? X11->connection() : nullptr;
}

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
  std::unique_ptr<QApplication> App;
  std::unique_ptr<TInputFilter> Filter;
  TMessageFilter OnMessage;
  TDXTimer* IdleTimer = nullptr;
  QTimer IdleTick;
  bool EverActive = false;
  bool Terminated = false;
  int ExitCode = 0;

  void Send(const TMessage& Msg) {
    if (!OnMessage) return;
    bool Handled = false;
    OnMessage(Msg, Handled);
    ArmIdle();
  }

  // Sleeps in the event loop until the frame timer is due; a paused timer
  // is looked at again ten times a second.
  void ArmIdle() {
    if (!IdleTimer) return;
    const int Due = IdleTimer->MsUntilDue();
    IdleTick.start(Due < 0 ? 100 : Due);
  }

  void OnStateChanged(Qt::ApplicationState State) {
    if (InModuleMode()) return;
    const bool Active = State == Qt::ApplicationActive;
    if (!EverActive) {
      // The activation that comes with the first window is no change.
      EverActive = Active;
      return;
    }
    if (IdleTimer) IdleTimer->SetAppActive(Active);
    TMessage Msg;
    Msg.Kind = mkActivate;
    Msg.Active = Active;
    Send(Msg);
  }
};

bool TInputFilter::eventFilter(QObject* Receiver, QEvent* Event) {
  if (!Receiver->isWindowType()) return false;
  // A module takes no input: the daemon behind it decides when the show ends.
  if (InModuleMode()) return Event->isInputEvent();
  TMessage Msg;
  switch (Event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress: {
      const auto* Mouse = static_cast<QMouseEvent*>(Event);
      const QPoint P =
          DevicePointerPos(Mouse->globalPosition(), static_cast<QWindow*>(Receiver)->screen());
      Msg.Kind = Event->type() == QEvent::MouseMove ? mkMouseMove : mkMouseDown;
      Msg.X = P.x();
      Msg.Y = P.y();
      Msg.Button = ButtonOf(Mouse->button());
      break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* Key = static_cast<QKeyEvent*>(Event);
      if (Event->type() == QEvent::KeyRelease && Key->isAutoRepeat()) return false;
      Msg.Kind = Event->type() == QEvent::KeyPress ? mkKeyDown : mkKeyUp;
      Msg.Key = VirtualKey(Key);
      const Qt::KeyboardModifiers Mods = Key->modifiers();
      Msg.SysKey =
          (Key->key() == Qt::Key_Alt || (Mods & Qt::AltModifier)) && !(Mods & Qt::ControlModifier);
      break;
    }
    default:
      return false;
  }
  FImpl.Send(Msg);
  return false;
}

// Dispatches what comes within Ms milliseconds and returns after the first
// batch, or when the time is up: the event loop sleeps in the system until
// either happens, so waiting costs no processor time and input ends the
// wait at once.
static void WaitInEventLoop(uint32_t Ms) {
  QEventLoop Loop;
  QTimer Deadline;
  Deadline.setSingleShot(true);
  Deadline.setTimerType(Qt::PreciseTimer);
  Deadline.start(int(std::min<uint32_t>(Ms, INT32_MAX)));
  Loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The toolkit aborts the process when it cannot reach the display, so the
// display is tried first, with a connection of our own; null when it cannot
// be reached.
static xcb_connection_t* ReachDisplay() {
  xcb_connection_t* Connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(Connection) == 0) return Connection;
  xcb_disconnect(Connection);
  return nullptr;
}

bool DisplayAvailable() {
  if (!UsesX11()) return true;
  xcb_connection_t* Connection = ReachDisplay();
  if (Connection) xcb_disconnect(Connection);
  return Connection != nullptr;
}

TApplication::TApplication(int& Argc, char** Argv) : FImpl(std::make_unique<TImpl>()) {
  {
    const std::lock_guard<std::mutex> Lock(MessagesLock);
    if (Argc > 0 && Argv[0] && *Argv[0]) ProgramName = Argv[0];
    Starting = true;
  }
  qInstallMessageHandler(ToolkitMessages);
  // The connection stays open until the toolkit has its own: a server that
  // resets when its last client leaves would otherwise reset between the
  // two, and the toolkit's connection would be closed while it is made.
  xcb_connection_t* Held = nullptr;
  if (UsesX11() && !(Held = ReachDisplay())) {
    const char* Display = std::getenv("DISPLAY");
    std::fprintf(stderr, "%s: cannot open display %s\n", ProgramName.c_str(),
                 Display && *Display ? Display : "(DISPLAY is not set)");
    std::exit(1);
  }
  ShowToolkitRuntimeFolder();
  FImpl->App = std::make_unique<QApplication>(Argc, Argv);
  if (Held) xcb_disconnect(Held);
  {
    const std::lock_guard<std::mutex> Lock(MessagesLock);
    Starting = false;
    StartMessages.clear();
  }
  FImpl->Filter = std::make_unique<TInputFilter>(*FImpl);
  FImpl->App->installEventFilter(FImpl->Filter.get());
  FImpl->IdleTick.setSingleShot(true);
  FImpl->IdleTick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&FImpl->IdleTick, &QTimer::timeout, [Impl = FImpl.get()] {
    if (Impl->IdleTimer) Impl->IdleTimer->DoIdle();
    Impl->ArmIdle();
  });
  QObject::connect(FImpl->App.get(), &QGuiApplication::applicationStateChanged,
                   [Impl = FImpl.get()](Qt::ApplicationState S) { Impl->OnStateChanged(S); });
  SetMessageWait(WaitInEventLoop);
  TheApplication = this;
}

TApplication::~TApplication() {
  SetMessageWait(nullptr);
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
  if (FImpl->Terminated) return FImpl->ExitCode;
  return QApplication::exec();
}

void TApplication::Terminate(int ExitCode) {
  // The toolkit forgets an end asked for outside its loop (from a message
  // pump before Run, say), so it is remembered here.
  FImpl->Terminated = true;
  FImpl->ExitCode = ExitCode;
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
  return {R.left(), R.top(), R.right() + 1, R.bottom() + 1};
}

TRect PrimaryScreenRect() {
  const QScreen* Screen = QGuiApplication::primaryScreen();
  return Screen ? ToRect(DeviceGeometry(Screen)) : TRect{0, 0, 1024, 768};
}

std::vector<TRect> MonitorRects() {
  std::vector<TRect> Rects;
  for (const QScreen* Screen : QGuiApplication::screens())
    Rects.push_back(ToRect(DeviceGeometry(Screen)));
  if (Rects.empty()) Rects.push_back(PrimaryScreenRect());
  return Rects;
}

int ScreenBitsPerPixel() {
  const QScreen* Screen = QGuiApplication::primaryScreen();
  return Screen ? Screen->depth() : 32;
}

bool KeyDownOnServer(quint32 NativeScanCode) {
  xcb_connection_t* Connection = X11Connection();
  if (!Connection || NativeScanCode == 0 || NativeScanCode > 255) return false;
  xcb_query_keymap_reply_t* Reply =
      xcb_query_keymap_reply(Connection, xcb_query_keymap(Connection), nullptr);
  if (!Reply) return false;
  const bool Down = (Reply->keys[NativeScanCode / 8] >> (NativeScanCode % 8)) & 1;
  std::free(Reply);
  return Down;
}

TPoint CursorPos() {
  // The toolkit gives the pointer in whole logical pixels, which on a scaled
  // desktop loses device pixels; the X server knows it exactly.
  if (xcb_connection_t* Connection = X11Connection()) {
    const xcb_screen_t* Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
    xcb_query_pointer_reply_t* Reply =
        xcb_query_pointer_reply(Connection, xcb_query_pointer(Connection, Root->root), nullptr);
    if (Reply) {
      const TPoint P{Reply->root_x, Reply->root_y};
      std::free(Reply);
      return P;
    }
  }
  const QPoint Logical = QCursor::pos();
  const QPoint P = ToDevice(Logical, ScreenAtLogical(Logical)).toPoint();
  return {P.x(), P.y()};
}

}  // namespace platform
