// What the drawing surface does the same on every system: the surface and
// its changes, the frame last presented, the wait for the display's
// refresh, the initialise and finalise sequence, and the text lines, drawn
// through a device context. The window is the backend's (DXDrawBackend.h).
#include "platform/DXDraw.h"

#include <chrono>
#include <thread>

#include "platform/ChangedArea.h"
#include "platform/DXDrawBackend.h"
#include "platform/DeviceContext.h"
#include "platform/FormBackend.h"

namespace platform {

namespace {

// The display's refresh when the system does not say.
constexpr double DEFAULT_REFRESH_HZ = 60.0;
// The face of the text lines on every system.
constexpr const char* TEXT_FACE = "Arial";

}  // namespace

// Keeps the surface, its changes, the last frame and the native window together, and is itself the
// owner that the window reports to. The window is the last member, so it is destroyed first, while
// the surface it shows through Shown still exists.
struct TDXDraw::TImpl final : backend::TDrawWindowOwner {
  TDXDraw& Owner;
  TBitmap32 OwnSurface{1024, 768};
  TBitmap32* Surface = &OwnSurface;
  TChangedArea Changes;
  TPresentedFrame Presented;
  std::string Caption;
  bool Initialized = false;
  TRect LastStatus;
  std::chrono::steady_clock::time_point Epoch = std::chrono::steady_clock::now();
  std::unique_ptr<backend::TNativeDrawWindow> Native;

  explicit TImpl(TDXDraw& O) : Owner(O) { Surface->TrackChanges(&Changes); }
  ~TImpl() override { Surface->TrackChanges(nullptr); }

  // Detaches the old surface first, so that only the current one records into Changes. An attached
  // surface must outlive its attachment, since the next Attach and the destructor both still call
  // it.
  void Attach(TBitmap32* S) {
    Surface->TrackChanges(nullptr);
    Surface = S;
    Surface->TrackChanges(&Changes);
  }

  const TBitmap32& Shown() const override { return *Surface; }

  void WindowShown() override {
    if (Initialized) return;
    // Set before the callback, so a show made from within OnInitialize does not run it again.
    // WindowClosed clears it, so a window shown after a close initialises anew.
    Initialized = true;
    if (Owner.OnInitialize) Owner.OnInitialize();
  }

  void WindowClosed() override {
    if (!Initialized) return;
    Initialized = false;
    if (Owner.OnFinalize) Owner.OnFinalize();
  }

  // The window, made on the first show; null without windows.
  backend::TNativeDrawWindow* EnsureNative() {
    if (Native || !backend::HaveWindows()) return Native.get();
    Native = backend::CreateNativeDrawWindow(*this);
    // Hands over a caption set before the window existed.
    Native->SetCaption(Caption);
    return Native.get();
  }

  bool Visible() const { return Native && Native->Visible(); }

  // Sleeps until the next refresh of the display, counted from the
  // surface's making.
  void WaitForRefresh() {
    using namespace std::chrono;
    const double Rate = Native->RefreshRate();
    // A reported 0, or any rate up to 1 Hz, falls back to the default, which also keeps the
    // division below from a zero rate.
    const double Hz = Rate > 1.0 ? Rate : DEFAULT_REFRESH_HZ;
    const auto Period = duration_cast<steady_clock::duration>(duration<double>(1.0 / Hz));
    const auto Since = steady_clock::now() - Epoch;
    // The division counts whole periods since Epoch. At 60 Hz, 40 ms after it, that gives 2, so
    // the sleep ends at the third period, about 50 ms. A call exactly on a boundary waits a full
    // period.
    std::this_thread::sleep_until(Epoch + (Since / Period + 1) * Period);
  }
};

TDXDraw::TDXDraw() : FImpl(std::make_unique<TImpl>(*this)) {}

TDXDraw::~TDXDraw() {
  // Runs OnFinalize while the callbacks and the surface still exist; does nothing when the window
  // has already closed.
  FImpl->WindowClosed();
}

void TDXDraw::SetCaption(const std::string& Caption) {
  FImpl->Caption = Caption;
  if (FImpl->Native) FImpl->Native->SetCaption(Caption);
}

void TDXDraw::AttachSurface(TBitmap32* Surface) {
  // Null goes back to the control's own surface.
  FImpl->Attach(Surface ? Surface : &FImpl->OwnSurface);
}
int TDXDraw::SurfaceWidth() const {
  return FImpl->Surface->Width();
}
int TDXDraw::SurfaceHeight() const {
  return FImpl->Surface->Height();
}
TBitmap32& TDXDraw::Surface() {
  return *FImpl->Surface;
}

void TDXDraw::ShowFullScreen() {
  if (backend::TNativeDrawWindow* Native = FImpl->EnsureNative()) Native->ShowFullScreen();
}

void TDXDraw::ShowInModuleWindow() {
  if (backend::TNativeDrawWindow* Native = FImpl->EnsureNative()) Native->ShowInModuleWindow();
}

void TDXDraw::Close() {
  if (FImpl->Native) FImpl->Native->Close();
}

bool TDXDraw::Visible() const {
  return FImpl->Visible();
}

void TDXDraw::Flip() {
  // A hidden window returns without waiting and leaves Changes untaken, so a loop of flips is not
  // paced here.
  if (!FImpl->Visible()) return;
  const TSize Client = FImpl->Native->ClientSize();
  const std::vector<TRect> Rects =
      FImpl->Presented.Take(*FImpl->Surface, FImpl->Changes, Client.Cx, Client.Cy);
  // Waits even when nothing differs, so that an unchanged frame takes as long as a changed one.
  FImpl->WaitForRefresh();
  if (!Rects.empty()) FImpl->Native->Present(Rects);
}

void TDXDraw::Repaint() {
  if (!FImpl->Visible()) return;
  FImpl->WaitForRefresh();
  const TSize Client = FImpl->Native->ClientSize();
  FImpl->Native->Present({{0, 0, Client.Cx, Client.Cy}});
}

void TDXDraw::Changed(const TRect& Area) {
  FImpl->Surface->Changed(Area);
}

TRect TDXDraw::TextOut(int X, int Y, const std::string& Text, uint32_t TextColour,
                       uint32_t BackColour, int PointSize) {
  TDeviceContext Context(*FImpl->Surface);
  TLogFont LogFont;
  // Points to pixels, rounded to nearest by the 36; negative asks for character height rather than
  // cell height. 10 points at 96 per inch: -996 / 72 gives -13.
  LogFont.Height = -(PointSize * Context.LogPixelsY() + 36) / 72;
  LogFont.FaceName = TEXT_FACE;
  Context.SelectObject(CreateFontIndirect(LogFont));
  Context.SetTextColor(PixelToColorRef(TextColour));
  Context.SetBkColor(PixelToColorRef(BackColour));
  Context.SetBkMode(bkOpaque);
  const TSize Extent = Context.GetTextExtent(Text);
  Context.TextOut(X, Y, Text);
  const TRect Area{X, Y, X + Extent.Cx, Y + Extent.Cy};
  FImpl->Surface->Changed(Area);
  return Area;
}

TRect TDXDraw::StatusLine(int X, int Y, const std::string& Text, uint32_t TextColour,
                          uint32_t BackColour, int PointSize) {
  const TRect Previous = FImpl->LastStatus;
  // Clears the old line before the new one is drawn, as the two usually overlap and the fill would
  // wipe the new text.
  FImpl->Surface->FillRect(Previous, BackColour);
  FImpl->LastStatus = TextOut(X, Y, Text, TextColour, BackColour, PointSize);
  return Previous.United(FImpl->LastStatus);
}

}  // namespace platform
