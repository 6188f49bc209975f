// A drawing control on the simulated machine: its window is a picture as
// large as the primary monitor (or the module window), and a flip stretches
// what differs from the frame last presented into it.
#include "platform/DXDraw.h"

#include <algorithm>
#include <vector>

#include "platform/ChangedArea.h"
#include "platform/DeviceContext.h"
#include "platform/Module.h"
#include "platform/null/NullState.h"

namespace platform {

struct TDXDraw::TImpl {
  TDXDraw& Owner;
  TBitmap32 OwnSurface{1024, 768};
  TBitmap32* Surface = &OwnSurface;
  TChangedArea Changes;
  TPresentedFrame Presented;
  TBitmap32 Window;
  int Presents = 0;
  bool Shown = false;
  bool Initialized = false;
  TRect LastStatus;

  explicit TImpl(TDXDraw& O) : Owner(O) { Surface->TrackChanges(&Changes); }
  ~TImpl() { Surface->TrackChanges(nullptr); }

  void Attach(TBitmap32* S) {
    Surface->TrackChanges(nullptr);
    Surface = S;
    Surface->TrackChanges(&Changes);
  }

  void ShowAt(const TRect& Place) {
    if (Window.Width() != Place.Width() || Window.Height() != Place.Height())
      Window.SetSize(Place.Width(), Place.Height());
    if (!Shown) null::WindowShown();
    Shown = true;
    if (Initialized) return;
    Initialized = true;
    if (Owner.OnInitialize) Owner.OnInitialize();
  }

  void Finalize() {
    if (!Initialized) return;
    Initialized = false;
    if (Owner.OnFinalize) Owner.OnFinalize();
  }

  // Copies the window pixels of Rects from the surface, stretched.
  void Stretch(const std::vector<TRect>& Rects) {
    const TBitmap32& S = *Surface;
    if (S.Empty() || Window.Empty()) return;
    for (const TRect& R : Rects) {
      const TRect Part = R.Intersected(Window.ClientRect());
      for (int Y = Part.Top; Y < Part.Bottom; ++Y) {
        const uint32_t* From = S.ScanLine(int(int64_t(Y) * S.Height() / Window.Height()));
        uint32_t* To = Window.ScanLine(Y);
        for (int X = Part.Left; X < Part.Right; ++X)
          To[X] = From[int64_t(X) * S.Width() / Window.Width()];
      }
    }
    ++Presents;
  }
};

// The test's view of a drawing control's window.
class TDXDrawWidget {
 public:
  static TDXDraw::TImpl& ImplOf(const TDXDraw& Draw) { return *Draw.FImpl; }
};

namespace null {

const TBitmap32& PresentedImage(const TDXDraw& Draw) {
  return TDXDrawWidget::ImplOf(Draw).Window;
}

int PresentCount(const TDXDraw& Draw) {
  return TDXDrawWidget::ImplOf(Draw).Presents;
}

}  // namespace null

TDXDraw::TDXDraw() : FImpl(std::make_unique<TImpl>(*this)) {}

TDXDraw::~TDXDraw() {
  FImpl->Finalize();
  if (FImpl->Shown) null::WindowHidden();
}

void TDXDraw::SetCaption(const std::string&) {}

void TDXDraw::AttachSurface(TBitmap32* Surface) {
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
  FImpl->ShowAt(PrimaryScreenRect());
}

void TDXDraw::ShowInModuleWindow() {
  FImpl->ShowAt(InModuleMode() ? ModuleWindowRect() : PrimaryScreenRect());
}

void TDXDraw::Close() {
  if (FImpl->Shown) {
    FImpl->Shown = false;
    null::WindowHidden();
  }
  FImpl->Finalize();
}

bool TDXDraw::Visible() const {
  return FImpl->Shown;
}

void TDXDraw::Flip() {
  if (!FImpl->Shown) return;
  const std::vector<TRect> Rects = FImpl->Presented.Take(
      *FImpl->Surface, FImpl->Changes, FImpl->Window.Width(), FImpl->Window.Height());
  if (!Rects.empty()) FImpl->Stretch(Rects);
}

void TDXDraw::Repaint() {
  if (FImpl->Shown) FImpl->Stretch({FImpl->Window.ClientRect()});
}

void TDXDraw::Changed(const TRect& Area) {
  FImpl->Surface->Changed(Area);
}

TRect TDXDraw::TextOut(int X, int Y, const std::string& Text, uint32_t TextColour,
                       uint32_t BackColour, int PointSize) {
  TDeviceContext DC(*FImpl->Surface);
  TLogFont Font;
  Font.Height = -std::max(1, PointSize * DC.LogPixelsY() / 72);
  DC.SelectObject(CreateFontIndirect(Font));
  DC.SetTextColor(PixelToColorRef(TextColour));
  DC.SetBkColor(PixelToColorRef(BackColour));
  DC.SetBkMode(bkOpaque);
  DC.TextOut(X, Y, Text);
  const TSize Extent = DC.GetTextExtent(Text);
  const TRect Area =
      TRect{X, Y, X + Extent.Cx, Y + Extent.Cy}.Intersected(FImpl->Surface->ClientRect());
  FImpl->Surface->Changed(Area);
  return Area;
}

TRect TDXDraw::StatusLine(int X, int Y, const std::string& Text, uint32_t TextColour,
                          uint32_t BackColour, int PointSize) {
  const TRect Previous = FImpl->LastStatus;
  FImpl->Surface->FillRect(Previous, BackColour);
  FImpl->LastStatus = TextOut(X, Y, Text, TextColour, BackColour, PointSize);
  return Previous.United(FImpl->LastStatus);
}

}  // namespace platform
