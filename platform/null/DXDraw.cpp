// A drawing surface's window on the simulated machine: a picture as large as
// the primary monitor (or the module window), into which a present
// stretches the surface.
#include "platform/DXDraw.h"

#include <algorithm>
#include <vector>

#include "platform/DXDrawBackend.h"
#include "platform/Module.h"
#include "platform/null/NullState.h"

namespace platform {

namespace {

class TNullDrawWindow;

std::vector<TNullDrawWindow*> Windows;

class TNullDrawWindow final : public backend::TNativeDrawWindow {
 public:
  explicit TNullDrawWindow(backend::TDrawWindowOwner& Owner) : FOwner(Owner) {
    Windows.push_back(this);
  }

  ~TNullDrawWindow() override {
    std::erase(Windows, this);
    if (FShown) null::WindowHidden();
  }

  const backend::TDrawWindowOwner& Owner() const { return FOwner; }
  const TBitmap32& Window() const { return FWindow; }
  int Presents() const { return FPresents; }

  void SetCaption(const std::string&) override {}
  void ShowFullScreen() override { ShowAt(PrimaryScreenRect()); }
  void ShowInModuleWindow() override {
    ShowAt(InModuleMode() ? ModuleWindowRect() : PrimaryScreenRect());
  }

  void Close() override {
    if (FShown) {
      FShown = false;
      null::WindowHidden();
    }
    FOwner.WindowClosed();
  }

  bool Visible() const override { return FShown; }
  TSize ClientSize() const override { return {FWindow.Width(), FWindow.Height()}; }
  // The simulated display does not say; the surface waits as for any such.
  double RefreshRate() const override { return 0.0; }

  // Copies the window pixels of Rects from the surface, stretched.
  void Present(const std::vector<TRect>& Rects) override {
    const TBitmap32& S = FOwner.Shown();
    if (S.Empty() || FWindow.Empty()) return;
    for (const TRect& R : Rects) {
      const TRect Part = R.Intersected(FWindow.ClientRect());
      for (int Y = Part.Top; Y < Part.Bottom; ++Y) {
        const uint32_t* From = S.ScanLine(int(int64_t(Y) * S.Height() / FWindow.Height()));
        uint32_t* To = FWindow.ScanLine(Y);
        for (int X = Part.Left; X < Part.Right; ++X)
          To[X] = From[int64_t(X) * S.Width() / FWindow.Width()];
      }
    }
    ++FPresents;
  }

 private:
  void ShowAt(const TRect& Place) {
    if (FWindow.Width() != Place.Width() || FWindow.Height() != Place.Height())
      FWindow.SetSize(Place.Width(), Place.Height());
    if (!FShown) null::WindowShown();
    FShown = true;
    FOwner.WindowShown();
  }

  backend::TDrawWindowOwner& FOwner;
  TBitmap32 FWindow;
  int FPresents = 0;
  bool FShown = false;
};

// The window of Draw, known by the surface it shows; null before its first
// show.
const TNullDrawWindow* WindowOf(const TDXDraw& Draw) {
  const TBitmap32* Surface = &const_cast<TDXDraw&>(Draw).Surface();
  for (const TNullDrawWindow* Window : Windows)
    if (&Window->Owner().Shown() == Surface) return Window;
  return nullptr;
}

}  // namespace

namespace backend {

std::unique_ptr<TNativeDrawWindow> CreateNativeDrawWindow(TDrawWindowOwner& Owner) {
  return std::make_unique<TNullDrawWindow>(Owner);
}

}  // namespace backend

namespace null {

const TBitmap32& PresentedImage(const TDXDraw& Draw) {
  static const TBitmap32 NONE;
  const TNullDrawWindow* Window = WindowOf(Draw);
  return Window ? Window->Window() : NONE;
}

int PresentCount(const TDXDraw& Draw) {
  const TNullDrawWindow* Window = WindowOf(Draw);
  return Window ? Window->Presents() : 0;
}

}  // namespace null

}  // namespace platform
