// A form's window on the simulated machine: a picture of the window's size
// that shows the screen image one to one, changed where the portable form
// presents, and a place in the order of the windows on the screen.
#include "platform/Form.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/Application.h"
#include "platform/FormBackend.h"
#include "platform/Module.h"
#include "platform/null/NullState.h"

namespace platform {

namespace {

class TNullForm;

// The windows in their order on the screen, bottom first, and every window.
std::vector<TNullForm*> Stack;
std::vector<TNullForm*> Windows;

class TNullForm final : public backend::TNativeForm {
 public:
  explicit TNullForm(TForm& Form) : FForm(Form), FBounds(Form.WindowRect()) {
    Windows.push_back(this);
  }

  ~TNullForm() override {
    std::erase(Stack, this);
    std::erase(Windows, this);
    if (FShown) null::WindowHidden();
  }

  const TForm& Form() const { return FForm; }
  const TBitmap32& Presented() const { return FPresented; }

  void SetCaption(const std::string&) override {}

  void SetBounds(const TRect& Bounds, bool Resized) override {
    if (Bounds.Empty()) return;
    FBounds = Bounds;
    if (!InModuleMode()) FPlaced.reset();
    const TRect Window = WindowRect();
    if (Resized || FPresented.Width() != Window.Width() || FPresented.Height() != Window.Height())
      PaintWhole();
  }

  void SetBorderStyle(TBorderStyle) override {}

  TRect WindowRect() const override { return FShown && FPlaced ? *FPlaced : FBounds; }

  void Show() override { ShowAt(FPlaced); }

  // The monitor that holds the middle of the bounds, else the primary one.
  void ShowFullScreen() override {
    const std::vector<TRect> Monitors = MonitorRects();
    TRect Monitor = Monitors.front();
    for (const TRect& M : Monitors)
      if (M.Contains(FBounds.Left + FBounds.Width() / 2, FBounds.Top + FBounds.Height() / 2))
        Monitor = M;
    ShowAt(Monitor);
  }

  void ShowInModuleWindow() override {
    ShowAt(InModuleMode() ? std::optional<TRect>(ModuleWindowRect()) : std::nullopt);
  }

  void Hide() override {
    if (!FShown) return;
    FShown = false;
    std::erase(Stack, this);
    null::WindowHidden();
  }

  bool Visible() const override { return FShown; }

  void Raise() override {
    if (!FShown) return;
    std::erase(Stack, this);
    Stack.push_back(this);
  }

  void Present(const TBitmap32& Image, const std::vector<TRect>& Rects) override {
    if (!FShown) return;
    for (const TRect& R : Rects) FPresented.Draw(R.Left, R.Top, Image, R);
  }

  int LogPixelsY() const override { return null::Machine().LogPixelsY; }

 private:
  void ShowAt(std::optional<TRect> Place) {
    FPlaced = Place;
    std::erase(Stack, this);
    Stack.push_back(this);
    if (FShown) return;
    FShown = true;
    null::WindowShown();
    if (FForm.OnShow) FForm.OnShow();
    PaintWhole();
  }

  // What a system's first paint of the window shows: the whole screen image,
  // and the form's colour beyond it where the window is larger (a module
  // window).
  void PaintWhole() {
    if (!FShown) return;
    const TRect Window = WindowRect();
    FPresented.SetSize(Window.Width(), Window.Height());
    FPresented.Fill(ColorRefToPixel(FForm.Color()));
    const TBitmap32& Image = FForm.ScreenImage();
    FPresented.Draw(0, 0, Image, Image.ClientRect());
  }

  TForm& FForm;
  TRect FBounds;
  bool FShown = false;
  // The place a module window or a full screen gives it, while it has one.
  std::optional<TRect> FPlaced;
  // What the screen shows of the form.
  TBitmap32 FPresented;
};

}  // namespace

namespace backend {

// The simulated machine's windows live with the application object, as a
// toolkit's do.
bool HaveWindows() {
  return TApplication::Instance() != nullptr;
}

std::unique_ptr<TNativeForm> CreateNativeForm(TForm& Form) {
  return std::make_unique<TNullForm>(Form);
}

// The loop ends when the last window is hidden, which Hide reports already.
void FormClosed() {}

// No pointer is drawn on the simulated machine; the count alone is kept.
void SetCursorHidden(bool) {}

}  // namespace backend

// The desktop picture within the monitors, with the shown forms over it as
// the screen shows them.
TBitmap32 GrabDesktop(const TRect& Area) {
  TBitmap32 Result(std::max(0, Area.Width()), std::max(0, Area.Height()));
  if (Result.Empty()) return Result;
  const TBitmap32& Desktop = null::Machine().Desktop;
  for (const TRect& Monitor : MonitorRects()) {
    const TRect Part = Monitor.Intersected(Area).Intersected(Desktop.ClientRect());
    if (!Part.Empty()) Result.Draw(Part.Left - Area.Left, Part.Top - Area.Top, Desktop, Part);
  }
  for (const TNullForm* Window : Stack) {
    const TRect Place = Window->WindowRect();
    Result.Draw(Place.Left - Area.Left, Place.Top - Area.Top, Window->Presented(),
                Window->Presented().ClientRect());
  }
  return Result;
}

namespace null {

const TBitmap32& PresentedImage(const TForm& Form) {
  static const TBitmap32 NONE;
  for (const TNullForm* Window : Windows)
    if (&Window->Form() == &Form) return Window->Presented();
  return NONE;
}

void PressKey(TForm&, int Key, TShiftState Shift) {
  Post([Key, Shift] {
    if (TakesInput()) SendKey(mkKeyDown, Key, Shift);
  });
}

void ReleaseKey(TForm& Form, int Key, TShiftState Shift) {
  Post([&Form, Key, Shift] {
    if (!TakesInput()) return;
    SendKey(mkKeyUp, Key, Shift);
    if (Form.Visible() && Form.OnKeyUp) Form.OnKeyUp(Key);
  });
}

void MoveMouse(TForm& Form, int X, int Y) {
  Post([&Form, X, Y] {
    if (!TakesInput()) return;
    SendPointer(mkMouseMove, Form.ClientToScreen({X, Y}));
    if (Form.Visible() && Form.OnMouseMove) Form.OnMouseMove(X, Y);
  });
}

void MouseDown(TForm& Form, TMouseButton Button, int X, int Y) {
  Post([&Form, Button, X, Y] {
    if (!TakesInput()) return;
    SendPointer(mkMouseDown, Form.ClientToScreen({X, Y}), Button);
    if (Form.Visible() && Form.OnMouseDown) Form.OnMouseDown(Button, X, Y);
  });
}

}  // namespace null

}  // namespace platform
