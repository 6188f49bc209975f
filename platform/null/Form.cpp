// Forms on the simulated machine: each keeps its screen image, and a flush
// point copies what changed into the picture the screen shows of it.
#include "platform/Form.h"

#include <algorithm>
#include <vector>

#include "platform/ChangedArea.h"
#include "platform/Clock.h"
#include "platform/Module.h"
#include "platform/null/NullState.h"

namespace platform {

namespace {

int CursorCount = 0;

}  // namespace

class TNullSurface final : public TDrawSurface {
 public:
  explicit TNullSurface(TForm::TImpl* Owner) : Owner(Owner) {}
  TBitmap32* Bitmap() override;
  void Changed(const TRect& Area) override;
  int LogPixelsY() const override { return null::Machine().LogPixelsY; }
  TForm::TImpl* Owner;
};

struct TForm::TImpl {
  TForm& Form;
  std::string Caption;
  TRect Bounds;
  TBorderStyle Border = bsSizeable;
  TColorRef Colour = RGB(240, 240, 240);
  TBitmap32 Image;
  // What the screen shows of the form.
  TBitmap32 Presented;
  // In the screen image's pixels; sized with it.
  TChangedArea Dirty;
  bool Shown = false;
  bool Closing = false;
  // The place a module window or a full screen gives it, while it has one.
  std::optional<TRect> Placed;
  std::shared_ptr<TNullSurface> Surface;

  explicit TImpl(TForm& F);
  ~TImpl();

  void MarkDirty(const TRect& Area) { Dirty.Add(Area); }
  void Present();
  void ShowAt(std::optional<TRect> Place);
};

namespace {

// The forms in their order on the screen, bottom first, and every form.
std::vector<TForm::TImpl*> Stack;
std::vector<TForm::TImpl*> Forms;

}  // namespace

TBitmap32* TNullSurface::Bitmap() {
  return Owner ? &Owner->Image : nullptr;
}

void TNullSurface::Changed(const TRect& Area) {
  if (Owner) Owner->MarkDirty(Area);
}

TForm::TImpl::TImpl(TForm& F) : Form(F), Surface(std::make_shared<TNullSurface>(this)) {
  SetFlushHook(null::PresentForms);
  Forms.push_back(this);
}

TForm::TImpl::~TImpl() {
  Surface->Owner = nullptr;
  std::erase(Stack, this);
  std::erase(Forms, this);
  if (Shown) null::WindowHidden();
  if (MainForm() == &Form) SetMainForm(nullptr);
}

// The screen shows the screen image one to one; a window larger than the
// image (a module window) shows the form's colour beyond it.
void TForm::TImpl::Present() {
  if (!Shown) return;
  const TRect Window = Form.WindowRect();
  if (Presented.Width() != Window.Width() || Presented.Height() != Window.Height()) {
    Presented.SetSize(Window.Width(), Window.Height());
    Presented.Fill(ColorRefToPixel(Colour));
    Dirty.AddAll();
  }
  for (const TRect& R : Dirty.Rects()) Presented.Draw(R.Left, R.Top, Image, R);
  Dirty.Clear();
}

void TForm::TImpl::ShowAt(std::optional<TRect> Place) {
  Placed = Place;
  std::erase(Stack, this);
  Stack.push_back(this);
  if (Shown) return;
  Shown = true;
  null::WindowShown();
  Presented = TBitmap32();
  if (Form.OnShow) Form.OnShow();
  Present();
}

namespace null {

void PresentForms() {
  for (TForm::TImpl* Impl : Stack) Impl->Present();
}

const TBitmap32& PresentedImage(const TForm& Form) {
  static const TBitmap32 NONE;
  for (const TForm::TImpl* Impl : Forms)
    if (&Impl->Form == &Form) return Impl->Presented;
  return NONE;
}

}  // namespace null

TForm::TForm() : FImpl(std::make_unique<TImpl>(*this)) {}

TForm::~TForm() = default;

const std::string& TForm::Caption() const {
  return FImpl->Caption;
}

void TForm::SetCaption(const std::string& Caption) {
  FImpl->Caption = Caption;
}

void TForm::SetBounds(int Left, int Top, int Width, int Height) {
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  FImpl->Bounds = {Left, Top, Left + Width, Top + Height};
  if (FImpl->Image.Width() != Width || FImpl->Image.Height() != Height) {
    FImpl->Image.SetSize(Width, Height);
    FImpl->Image.Fill(ColorRefToPixel(FImpl->Colour));
    // Changes of the old size are dropped; the window shows the new image
    // whole.
    FImpl->Dirty.SetSize(Width, Height);
    FImpl->Dirty.AddAll();
  }
  if (!InModuleMode()) FImpl->Placed.reset();
}

int TForm::Left() const {
  return FImpl->Bounds.Left;
}
int TForm::Top() const {
  return FImpl->Bounds.Top;
}
int TForm::Width() const {
  return FImpl->Bounds.Width();
}
int TForm::Height() const {
  return FImpl->Bounds.Height();
}
int TForm::ClientWidth() const {
  return FImpl->Image.Width();
}
int TForm::ClientHeight() const {
  return FImpl->Image.Height();
}

TRect TForm::WindowRect() const {
  return FImpl->Shown && FImpl->Placed ? *FImpl->Placed : FImpl->Bounds;
}

void TForm::SetBorderStyle(TBorderStyle Style) {
  FImpl->Border = Style;
}

TBorderStyle TForm::BorderStyle() const {
  return FImpl->Border;
}

void TForm::SetColor(TColorRef Colour) {
  FImpl->Colour = Colour & 0xFFFFFF;
  FImpl->Image.Fill(ColorRefToPixel(FImpl->Colour));
  FImpl->MarkDirty(FImpl->Image.ClientRect());
}

TColorRef TForm::Color() const {
  return FImpl->Colour;
}

void TForm::Show() {
  FImpl->ShowAt(FImpl->Placed);
}

// The monitor that holds the middle of the bounds, else the primary one.
void TForm::ShowFullScreen() {
  const TRect B = FImpl->Bounds;
  const std::vector<TRect> Monitors = MonitorRects();
  TRect Monitor = Monitors.front();
  for (const TRect& M : Monitors)
    if (M.Contains(B.Left + B.Width() / 2, B.Top + B.Height() / 2)) Monitor = M;
  FImpl->ShowAt(Monitor);
}

void TForm::ShowInModuleWindow() {
  FImpl->ShowAt(InModuleMode() ? std::optional<TRect>(ModuleWindowRect()) : std::nullopt);
}

void TForm::Hide() {
  if (!FImpl->Shown) return;
  FImpl->Shown = false;
  std::erase(Stack, FImpl.get());
  null::WindowHidden();
}

bool TForm::Visible() const {
  return FImpl->Shown;
}

void TForm::Close() {
  if (FImpl->Closing) return;
  FImpl->Closing = true;
  if (OnClose) OnClose();
  FImpl->Closing = false;
  Hide();
  if (MainForm() == this)
    if (TApplication* App = TApplication::Instance()) App->Terminate(0);
}

void TForm::PlaceOnTop(int Left, int Top, int Width, int Height) {
  SetBounds(Left, Top, Width, Height);
  if (!FImpl->Shown) return;
  std::erase(Stack, FImpl.get());
  Stack.push_back(FImpl.get());
}

std::unique_ptr<TDeviceContext> TForm::GetDC() {
  return std::make_unique<TDeviceContext>(FImpl->Surface);
}

void TForm::SetScreenImage(const TBitmap32& Image) {
  TBitmap32& Own = FImpl->Image;
  Own.Fill(ColorRefToPixel(FImpl->Colour));
  Own.Draw(0, 0, Image, Image.ClientRect());
  FImpl->MarkDirty(Own.ClientRect());
}

const TBitmap32& TForm::ScreenImage() const {
  return FImpl->Image;
}

void ShowCursor(bool Show) {
  CursorCount += Show ? 1 : -1;
}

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
  for (const TForm::TImpl* Impl : Stack) {
    const TRect Window = Impl->Form.WindowRect();
    Result.Draw(Window.Left - Area.Left, Window.Top - Area.Top, Impl->Presented,
                Impl->Presented.ClientRect());
  }
  return Result;
}

namespace null {

static TPoint ToScreen(const TForm& Form, int X, int Y) {
  return Form.ClientToScreen({X, Y});
}

void PressKey(TForm& Form, int Key, TShiftState Shift) {
  Post([&Form, Key, Shift] {
    (void)Form;
    if (!TakesInput()) return;
    TMessage Msg;
    Msg.Kind = mkKeyDown;
    Msg.Key = Key;
    Msg.SysKey = Shift.Alt && !Shift.Ctrl;
    SendMessage(Msg);
  });
}

void ReleaseKey(TForm& Form, int Key, TShiftState Shift) {
  Post([&Form, Key, Shift] {
    if (!TakesInput()) return;
    TMessage Msg;
    Msg.Kind = mkKeyUp;
    Msg.Key = Key;
    Msg.SysKey = Shift.Alt && !Shift.Ctrl;
    SendMessage(Msg);
    if (Form.Visible() && Form.OnKeyUp) Form.OnKeyUp(Key);
  });
}

void MoveMouse(TForm& Form, int X, int Y) {
  Post([&Form, X, Y] {
    if (!TakesInput()) return;
    const TPoint P = ToScreen(Form, X, Y);
    Machine().Cursor = P;
    TMessage Msg;
    Msg.Kind = mkMouseMove;
    Msg.X = P.X;
    Msg.Y = P.Y;
    SendMessage(Msg);
    if (Form.Visible() && Form.OnMouseMove) Form.OnMouseMove(X, Y);
  });
}

void MouseDown(TForm& Form, TMouseButton Button, int X, int Y) {
  Post([&Form, Button, X, Y] {
    if (!TakesInput()) return;
    const TPoint P = ToScreen(Form, X, Y);
    Machine().Cursor = P;
    TMessage Msg;
    Msg.Kind = mkMouseDown;
    Msg.X = P.X;
    Msg.Y = P.Y;
    Msg.Button = Button;
    SendMessage(Msg);
    if (Form.Visible() && Form.OnMouseDown) Form.OnMouseDown(Button, X, Y);
  });
}

}  // namespace null

}  // namespace platform
