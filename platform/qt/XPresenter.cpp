/*
 * Puts a widget's changed rectangles on its X window out of a memory segment that this process and
 * the server both attach. TDirectPresent decides for each frame whether this way fits, makes a new
 * TXPresenter when the window or its size has changed, and returns false when the caller has to
 * paint. TXPresenter scales the rectangles into the segment, queues a put request for each and
 * ends with a request that has a reply, which the next frame collects before it writes.
 */
#include "platform/qt/XPresenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/qt/QtInput.h"

namespace platform {

namespace {

// The shared-memory extension's requests, as its protocol lays them out; the
// library fills in the opcodes and the length.
xcb_extension_t SharedMemory = {"MIT-SHM", 0};

enum : uint8_t { SHM_ATTACH = 1, SHM_DETACH = 2, SHM_PUT_IMAGE = 3 };
constexpr uint8_t Z_PIXMAP = 2;

struct TAttachRequest {
  uint8_t Major, Minor;
  uint16_t Length;
  uint32_t Segment, Id;
  uint8_t ReadOnly, Pad[3];
};
struct TDetachRequest {
  uint8_t Major, Minor;
  uint16_t Length;
  uint32_t Segment;
};
struct TPutImageRequest {
  uint8_t Major, Minor;
  uint16_t Length;
  uint32_t Drawable, Gc;
  uint16_t TotalWidth, TotalHeight, SourceX, SourceY, Width, Height;
  int16_t X, Y;
  uint8_t Depth, Format, SendEvent, Pad;
  uint32_t Segment, Offset;
};
// The structs are sent as they lie in memory, so any padding added by the compiler would shift the
// fields the server reads.
static_assert(sizeof(TAttachRequest) == 16 && sizeof(TDetachRequest) == 8 &&
              sizeof(TPutImageRequest) == 40);

template <typename TRequest>
unsigned Send(xcb_connection_t* C, uint8_t Minor, TRequest& Request, int Flags = 0) {
  // The library may use the two entries before the request.
  iovec Parts[3] = {};
  Parts[2] = {&Request, sizeof Request};
  // One part and no reply expected; a failure comes back as an error, which Create asks for
  // through the checked flag.
  const xcb_protocol_request_t Info = {1, &SharedMemory, Minor, 1};
  return xcb_send_request(C, Flags, Parts + 2, &Info);
}

// Whether the server keeps pixels of Depth in 32 bits, in this machine's
// byte order, as the images of the programs are.
bool ThirtyTwoBits(xcb_connection_t* C, uint8_t Depth) {
  const xcb_setup_t* Setup = xcb_get_setup(C);
  const bool LittleEndian = std::endian::native == std::endian::little;
  if (Setup->image_byte_order !=
      (LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST))
    return false;
  // Depth and storage differ: pixels of depth 24 may take 24 or 32 bits, and only 32 matches the
  // uint32_t pixels copied later.
  for (auto It = xcb_setup_pixmap_formats_iterator(Setup); It.rem; xcb_format_next(&It))
    if (It.data->depth == Depth) return It.data->bits_per_pixel == 32;
  return false;
}

uint8_t DepthOf(xcb_connection_t* C, uint32_t Window) {
  // Waits for the server. A failed request gives a null reply and so depth 0, which Create
  // refuses.
  xcb_get_geometry_reply_t* Reply = xcb_get_geometry_reply(C, xcb_get_geometry(C, Window), nullptr);
  const uint8_t Depth = Reply ? Reply->depth : 0;
  std::free(Reply);
  return Depth;
}

}  // namespace

std::unique_ptr<TXPresenter> TXPresenter::Create(QWidget& Window, int Width, int Height) {
  xcb_connection_t* C = X11Connection();
  // The put request carries positions as int16_t, whose largest value is 32767.
  if (!C || Width <= 0 || Height <= 0 || Width > 32767 || Height > 32767) return nullptr;
  const xcb_query_extension_reply_t* Extension = xcb_get_extension_data(C, &SharedMemory);
  if (!Extension || !Extension->present) return nullptr;
  const uint32_t WindowId = uint32_t(Window.winId());
  const uint8_t Depth = DepthOf(C, WindowId);
  if (Depth == 0 || !ThirtyTwoBits(C, Depth)) return nullptr;

  const size_t Bytes = size_t(Width) * Height * 4;
  const int Id = shmget(IPC_PRIVATE, Bytes, IPC_CREAT | 0600);
  if (Id < 0) return nullptr;
  void* Address = shmat(Id, nullptr, 0);
  // shmat reports failure as -1, not null. The segment would outlive the process if it were not
  // removed here.
  if (Address == reinterpret_cast<void*>(-1)) {
    shmctl(Id, IPC_RMID, nullptr);
    return nullptr;
  }
  std::unique_ptr<TXPresenter> P(new TXPresenter);
  // The fields are filled in step by step, because the destructor runs on an early return too and
  // releases only what is set.
  P->FConnection = C;
  P->FWindow = WindowId;
  P->FDepth = Depth;
  P->FWidth = Width;
  P->FHeight = Height;
  P->FPixels = static_cast<uint32_t*>(Address);
  P->FSegment = xcb_generate_id(C);
  // The 1 attaches the segment read-only on the server's side, as it only copies from it.
  TAttachRequest Attach{0, 0, 0, P->FSegment, uint32_t(Id), 1, {}};
  xcb_generic_error_t* Error =
      xcb_request_check(C, {Send(C, SHM_ATTACH, Attach, XCB_REQUEST_CHECKED)});
  // Once both sides hold it, the segment goes when the last of them lets go.
  shmctl(Id, IPC_RMID, nullptr);
  if (Error) {
    std::free(Error);
    // The server holds no segment after an error, so the destructor must not ask it to detach one;
    // it still unmaps FPixels.
    P->FSegment = 0;
    return nullptr;
  }
  P->FGc = xcb_generate_id(C);
  const uint32_t NoExposures = 0;
  xcb_create_gc(C, P->FGc, WindowId, XCB_GC_GRAPHICS_EXPOSURES, &NoExposures);
  return P;
}

TXPresenter::~TXPresenter() {
  // The connection closes with the application; the server then lets go by
  // itself.
  if (X11Connection() == FConnection) {
    // The library would otherwise keep the answer for a caller that no longer exists.
    if (FAsked) xcb_discard_reply(FConnection, FFrameRead.sequence);
    if (FGc) xcb_free_gc(FConnection, FGc);
    if (FSegment) {
      TDetachRequest Detach{0, 0, 0, FSegment};
      Send(FConnection, SHM_DETACH, Detach);
    }
    xcb_flush(FConnection);
  }
  if (FPixels) shmdt(FPixels);
}

void TXPresenter::WaitForServer() {
  if (!FAsked) return;
  // A lost connection gives null, which free accepts, so the wait ends then too.
  std::free(xcb_get_input_focus_reply(FConnection, FFrameRead, nullptr));
  FAsked = false;
}

void TXPresenter::Present(const TBitmap32& Image, int Factor, const std::vector<TRect>& Rects) {
  WaitForServer();
  bool Sent = false;
  for (const TRect& Given : Rects) {
    // Clipping keeps the copies inside the segment and the request's unsigned fields from
    // wrapping: a rectangle from -3 to 5 becomes 0 to 5.
    const TRect R{std::max(Given.Left, 0), std::max(Given.Top, 0), std::min(Given.Right, FWidth),
                  std::min(Given.Bottom, FHeight)};
    if (R.Empty()) continue;
    for (int Y = R.Top; Y < R.Bottom; ++Y) {
      uint32_t* Row = FPixels + size_t(Y) * FWidth;
      const uint32_t* Source = Image.ScanLine(Y / Factor);
      // Stretching builds one row for each source row and repeats it by copying the row above.
      // With Factor 3 and rows 4 to 7, rows 4 and 6 are built from source rows 1 and 2, and rows 5
      // and 7 are copies. The first row is built even in mid-block, as the row above it lies
      // outside the rectangle and may hold an older frame.
      if (Factor == 1)
        std::memcpy(Row + R.Left, Source + R.Left, size_t(R.Width()) * 4);
      else if (Y > R.Top && Y % Factor != 0)
        std::memcpy(Row + R.Left, Row - FWidth + R.Left, size_t(R.Width()) * 4);
      else
        for (int X = R.Left, SX = R.Left / Factor; X < R.Right; ++SX)
          for (const int End = std::min(R.Right, (SX + 1) * Factor); X < End; ++X)
            Row[X] = Source[SX];
    }
    // The shared image mirrors the window, so source and target positions are equal; the total
    // width tells the server where each row starts.
    TPutImageRequest Put{0,
                         0,
                         0,
                         FWindow,
                         FGc,
                         uint16_t(FWidth),
                         uint16_t(FHeight),
                         uint16_t(R.Left),
                         uint16_t(R.Top),
                         uint16_t(R.Width()),
                         uint16_t(R.Height()),
                         int16_t(R.Left),
                         int16_t(R.Top),
                         FDepth,
                         Z_PIXMAP,
                         0,
                         0,
                         FSegment,
                         0};
    Send(FConnection, SHM_PUT_IMAGE, Put);
    Sent = true;
  }
  // The server answers requests in the order they were sent, and reads a
  // rectangle while it carries out its request.
  if (Sent) {
    FFrameRead = xcb_get_input_focus(FConnection);
    FAsked = true;
  }
  // Requests gather in the library's buffer; without the flush the frame might not leave the
  // process until later.
  xcb_flush(FConnection);
}

// Marks the whole widget for painting when its window is exposed, so that
// the toolkit paints it before it shows its own image of the window.
class TExposureWatch : public QObject {
 public:
  TExposureWatch(QWidget& Widget, QWindow& Window) : FWidget(&Widget), FWindow(&Window) {
    Window.installEventFilter(this);
  }
  // FWindow turns null when its window is destroyed, so a new window at the same address does not
  // pass for the watched one.
  bool Watches(const QWindow* Window) const { return FWindow == Window; }
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Expose && FWidget) FWidget->update();
    // False lets the window handle the event as usual.
    return false;
  }

 private:
  QPointer<QWidget> FWidget;
  QPointer<QWindow> FWindow;
};

// Defined here because deleting FExposures needs the whole TExposureWatch, which the header only
// declares.
TDirectPresent::TDirectPresent() = default;
TDirectPresent::~TDirectPresent() = default;

void TDirectPresent::WatchExposures(QWidget& Window) {
  QWindow* Handle = Window.windowHandle();
  if (Handle && !(FExposures && FExposures->Watches(Handle)))
    FExposures = std::make_unique<TExposureWatch>(Window, *Handle);
}

bool TDirectPresent::Present(QWidget& Window, const TBitmap32& Image,
                             const std::vector<TRect>& Rects) {
  const QWindow* Handle = Window.windowHandle();
  const int W = Window.width(), H = Window.height();
  // A window 1920 wide showing 640 pixels gives 3. A width of 1000 gives 1, and the check below
  // refuses it as 1000 is not 640; an empty image gives 0.
  const int Factor = Image.Width() > 0 ? W / Image.Width() : 0;
  if (FUnavailable || !Handle || !Handle->isExposed() || Window.devicePixelRatioF() != 1.0 ||
      Factor < 1 || W != Image.Width() * Factor || H != Image.Height() * Factor)
    return false;
  if (!FPresenter || FPresenter->Window() != uint32_t(Window.winId()) || FPresenter->Width() != W ||
      FPresenter->Height() != H) {
    FPresenter.reset();
    FPresenter = TXPresenter::Create(Window, W, H);
    if (!FPresenter) {
      // One failure settles it for this object, so later frames do not repeat the attempt.
      FUnavailable = true;
      return false;
    }
  }
  WatchExposures(Window);
  FPresenter->Present(Image, Factor, Rects);
  return true;
}

}  // namespace platform
