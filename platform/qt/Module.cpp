#include "platform/Module.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/Form.h"
#include "platform/posix/EndSignals.h"
#include "platform/qt/ModuleWindow.h"

namespace platform {

namespace {

// The module window, watched on a connection of its own so that its resizes
// and its end are seen whatever the toolkit selects on it.
struct TModuleHost {
  xcb_connection_t* Connection = nullptr;
  uint32_t Window = 0;
  int Width = 0, Height = 0;
  std::unique_ptr<QSocketNotifier> SignalNotifier;
  std::unique_ptr<QSocketNotifier> XNotifier;
  std::unique_ptr<QTimer> EndAgain;
  QWindow* Foreign = nullptr;
  std::vector<QPointer<QWidget>> Embedded;

  void Resized(int W, int H) {
    if (W == Width && H == Height) return;
    Width = W;
    Height = H;
    for (QWidget* Widget : Embedded)
      if (Widget) Fit(*Widget);
  }
  void Fit(QWidget& Widget) const {
    const qreal Ratio = Foreign ? Foreign->devicePixelRatio() : 1.0;
    Widget.setGeometry(0, 0, std::max(1, int(Width / Ratio)), std::max(1, int(Height / Ratio)));
  }
  void ReadX();
};

TModuleHost* Host = nullptr;

void CloseAndTerminate() {
  if (TForm* Form = MainForm()) Form->Close();
  if (TApplication* App = TApplication::Instance()) App->Terminate(0);
}

// Ends the show as a key would in run mode: the main form closes, then the
// message loop ends. An end that comes before the show has begun may find
// nothing yet that listens (a scene that starts from a timer, say), so it is
// asked for again every tenth of a second until the process ends.
void EndShow() {
  CloseAndTerminate();
  if (!Host || Host->EndAgain) return;
  Host->EndAgain = std::make_unique<QTimer>();
  QObject::connect(Host->EndAgain.get(), &QTimer::timeout, CloseAndTerminate);
  Host->EndAgain->start(100);
}

void TModuleHost::ReadX() {
  while (xcb_generic_event_t* Event = xcb_poll_for_event(Connection)) {
    const uint8_t Type = Event->response_type & 0x7F;
    if (Type == XCB_CONFIGURE_NOTIFY) {
      const auto* C = reinterpret_cast<xcb_configure_notify_event_t*>(Event);
      if (C->window == Window) Resized(C->width, C->height);
    } else if (Type == XCB_DESTROY_NOTIFY) {
      if (reinterpret_cast<xcb_destroy_notify_event_t*>(Event)->window == Window) EndShow();
    }
    std::free(Event);
  }
  if (xcb_connection_has_error(Connection)) EndShow();
}

[[noreturn]] void Fail(const char* ProgramName, const std::string& Text) {
  std::fprintf(stderr, "%s: %s\n", ProgramName, Text.c_str());
  std::exit(1);
}

}  // namespace

void EnterModuleMode(const TModuleRequest& Request, const char* ProgramName) {
  if (!Request.Error.empty()) Fail(ProgramName, Request.Error);
  auto H = std::make_unique<TModuleHost>();
  H->Connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(H->Connection)) Fail(ProgramName, "cannot open the display");
  H->Window = Request.Root ? xcb_setup_roots_iterator(xcb_get_setup(H->Connection)).data->root
                           : Request.WindowId;
  // Watching first, then measuring: a resize between the two is not lost.
  const uint32_t Mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(H->Connection, H->Window, XCB_CW_EVENT_MASK, &Mask);
  xcb_get_geometry_reply_t* G =
      xcb_get_geometry_reply(H->Connection, xcb_get_geometry(H->Connection, H->Window), nullptr);
  if (!G) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "no such window: 0x%x", unsigned(H->Window));
    Fail(ProgramName, Text);
  }
  H->Width = G->width;
  H->Height = G->height;
  std::free(G);
  H->Foreign = QWindow::fromWinId(H->Window);

  // A signal that came before is waiting in the pipe and is read at the
  // loop's first pass.
  CatchEndSignals();
  if (posix::EndSignalFd() >= 0) {
    H->SignalNotifier =
        std::make_unique<QSocketNotifier>(posix::EndSignalFd(), QSocketNotifier::Read);
    QObject::connect(H->SignalNotifier.get(), &QSocketNotifier::activated,
                     [Fd = posix::EndSignalFd()] {
                       char Bytes[16];
                       while (read(Fd, Bytes, sizeof Bytes) > 0) {
                       }
                       EndShow();
                     });
  }
  H->XNotifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(H->Connection),
                                                   QSocketNotifier::Read);
  QObject::connect(H->XNotifier.get(), &QSocketNotifier::activated, [] { Host->ReadX(); });
  xcb_flush(H->Connection);
  Host = H.release();
  // Events that came before the notifier existed are read at the first pass.
  QMetaObject::invokeMethod(
      Host->XNotifier.get(), [] { Host->ReadX(); }, Qt::QueuedConnection);
}

bool InModuleMode() {
  return Host != nullptr;
}

TRect ModuleWindowRect() {
  return Host ? TRect{0, 0, Host->Width, Host->Height} : TRect{};
}

TBitmap32 GrabModuleWindow() {
  TBitmap32 Result(Host ? Host->Width : 0, Host ? Host->Height : 0);
  if (Result.Empty()) return Result;
  xcb_get_image_reply_t* Reply = xcb_get_image_reply(
      Host->Connection,
      xcb_get_image(Host->Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Host->Window, 0, 0,
                    uint16_t(Result.Width()), uint16_t(Result.Height()), ~0u),
      nullptr);
  // Only the usual 24- and 32-bit layouts are read; anything else stays black.
  if (Reply && (Reply->depth == 24 || Reply->depth == 32) &&
      xcb_get_image_data_length(Reply) >= Result.Width() * Result.Height() * 4) {
    const auto* Src = reinterpret_cast<const uint32_t*>(xcb_get_image_data(Reply));
    for (int Y = 0; Y < Result.Height(); ++Y)
      for (int X = 0; X < Result.Width(); ++X)
        Result.ScanLine(Y)[X] = Src[Y * Result.Width() + X] & 0x00FFFFFF;
  }
  std::free(Reply);
  return Result;
}

namespace backend {

// A desktop's menu names the switch of the settings it opens, and X
// screen-saver daemons name their window in a variable.
TSaverConventions SaverConventions() {
  return {false, "XSCREENSAVER_WINDOW"};
}

// No daemon here hands the settings a window to belong to.
void SetSettingsOwner(uint32_t) {}

}  // namespace backend

void EmbedInModuleWindow(QWidget& Widget) {
  if (!Host) return;
  Widget.unsetCursor();
  Widget.setFocusPolicy(Qt::NoFocus);
  Widget.winId();
  Widget.windowHandle()->setParent(Host->Foreign);
  Host->Fit(Widget);
  Host->Embedded.emplace_back(&Widget);
}

}  // namespace platform
