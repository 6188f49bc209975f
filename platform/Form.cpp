// What forms do the same on every system: their state, the screen image and
// its changed area, presenting at the flush points, the close sequence, the
// main form and the cursor count. The native window is the backend's
// (FormBackend.h).
#include "platform/Form.h"

#include <algorithm>
#include <vector>

#include "platform/Application.h"
#include "platform/ChangedArea.h"
#include "platform/Clock.h"
#include "platform/FormBackend.h"
#include "platform/Module.h"

namespace platform {

namespace {

// Not owned. It is null until SetMainForm, and again once the form it names is destroyed.
TForm* TheMainForm = nullptr;
int CursorCount = 0;

// The forms with screen output waiting for the next flush point.
std::vector<TForm::TImpl*> Pending;

// Declared ahead because TImpl's constructor installs it as the flush hook, while its body needs
// TImpl complete.
void PresentPending();

// A device context's way into a form's screen image. It outlives the form
// when a context is kept longer; it then draws nowhere.
class TWindowSurface final : public TDrawSurface {
 public:
  explicit TWindowSurface(TForm::TImpl* Owner) : Owner(Owner) {}
  TBitmap32* Bitmap() override;
  void Changed(const TRect& Area) override;
  int BitsPerPixel() const override { return backend::HaveWindows() ? ScreenBitsPerPixel() : 32; }
  int LogPixelsY() const override;
  // Not owned. ~TImpl sets it to null, since contexts share this surface and may keep it alive
  // after the form.
  TForm::TImpl* Owner;
};

}  // namespace

// Pending and the surface hold this object's address, so it must stay in one place for its whole
// life.
struct TForm::TImpl {
  TForm& Form;
  std::string Caption;
  TRect Bounds;
  TBorderStyle Border = bsSizeable;
  TColorRef Colour = RGB(240, 240, 240);
  TBitmap32 Image;
  // In the screen image's pixels; sized with it.
  TChangedArea Dirty;
  bool Closing = false;
  std::shared_ptr<TWindowSurface> Surface;
  // Declared last so that it is destroyed first, while the caption, bounds and image still exist.
  std::unique_ptr<backend::TNativeForm> Native;

  // The first form installs the flush hook. One hook serves every form, because it walks Pending.
  explicit TImpl(TForm& F) : Form(F), Surface(std::make_shared<TWindowSurface>(this)) {
    static bool HookInstalled = false;
    if (!HookInstalled) {
      SetFlushHook(PresentPending);
      HookInstalled = true;
    }
  }

  ~TImpl() {
    Surface->Owner = nullptr;
    std::erase(Pending, this);
    if (TheMainForm == &Form) TheMainForm = nullptr;
  }

  // Queues the form on the step from clean to changed, so further changes before the flush add no
  // second entry. An area that leaves Dirty empty queues nothing.
  void MarkDirty(const TRect& Area) {
    const bool WasClean = Dirty.Empty();
    Dirty.Add(Area);
    if (WasClean && !Dirty.Empty()) Pending.push_back(this);
  }

  void Present() {
    // The rectangles are copied and Dirty cleared before the native call, so a change made during
    // it queues the form again. Without a window the changes are dropped.
    const std::vector<TRect> Rects = Dirty.Rects();
    Dirty.Clear();
    if (Native && !Rects.empty()) Native->Present(Image, Rects);
  }

  // The native window, made on the first show; null without windows.
  backend::TNativeForm* EnsureNative() {
    if (!Native && backend::HaveWindows()) Native = backend::CreateNativeForm(Form);
    return Native.get();
  }

  // OnClose and what follows it. False when a close is already running.
  bool RunClose() {
    // An OnClose handler that calls Close again ends here, so the handler does not recurse.
    if (Closing) return false;
    Closing = true;
    if (Form.OnClose) Form.OnClose();
    Closing = false;
    return true;
  }

  // Closing the main form ends the loop with exit code 0. The backend hears of other forms'
  // closing instead.
  void AfterClose() {
    if (TheMainForm != &Form) return backend::FormClosed();
    if (TApplication* App = TApplication::Instance()) App->Terminate(0);
  }
};

namespace {

TBitmap32* TWindowSurface::Bitmap() {
  return Owner ? &Owner->Image : nullptr;
}

void TWindowSurface::Changed(const TRect& Area) {
  if (Owner) Owner->MarkDirty(Area);
}

int TWindowSurface::LogPixelsY() const {
  if (Owner && Owner->Native) return Owner->Native->LogPixelsY();
  return TDrawSurface::LogPixelsY();
}

void PresentPending() {
  std::vector<TForm::TImpl*> Forms;
  // The list is emptied first, so forms marked while others are presented wait for the next flush
  // and do not disturb this loop.
  Forms.swap(Pending);
  for (TForm::TImpl* Impl : Forms) Impl->Present();
}

}  // namespace

TForm::TForm() : FImpl(std::make_unique<TImpl>(*this)) {}

TForm::~TForm() = default;

const std::string& TForm::Caption() const {
  return FImpl->Caption;
}

void TForm::SetCaption(const std::string& Caption) {
  FImpl->Caption = Caption;
  if (FImpl->Native) FImpl->Native->SetCaption(Caption);
}

void TForm::SetBounds(int Left, int Top, int Width, int Height) {
  // Negative sizes become 0: Left 10 with Width -5 gives Right 10, an empty rectangle.
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  FImpl->Bounds = {Left, Top, Left + Width, Top + Height};
  const bool Resized = FImpl->Image.Width() != Width || FImpl->Image.Height() != Height;
  if (Resized) {
    FImpl->Image.SetSize(Width, Height);
    // Changes of the old size are dropped; a new window shows its image whole.
    FImpl->Dirty.SetSize(Width, Height);
    // Dirty is now empty, so the next MarkDirty queues the form again; an entry left here would
    // make two.
    std::erase(Pending, FImpl.get());
    FImpl->Image.Fill(ColorRefToPixel(FImpl->Colour));
  }
  // Resized makes the window repaint whole, so the fill above needs no MarkDirty.
  if (FImpl->Native) FImpl->Native->SetBounds(FImpl->Bounds, Resized);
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
  return FImpl->Native ? FImpl->Native->WindowRect() : FImpl->Bounds;
}

TPoint TForm::ClientToScreen(TPoint Client) const {
  // With the window at (100, 50), client point (10, 20) becomes (110, 70).
  const TRect R = WindowRect();
  return {Client.X + R.Left, Client.Y + R.Top};
}

void TForm::SetBorderStyle(TBorderStyle Style) {
  FImpl->Border = Style;
  if (FImpl->Native) FImpl->Native->SetBorderStyle(Style);
}

TBorderStyle TForm::BorderStyle() const {
  return FImpl->Border;
}

void TForm::SetColor(TColorRef Colour) {
  // Keeps the three colour bytes: 0x02F0F0F0 is stored as 0x00F0F0F0.
  FImpl->Colour = Colour & 0xFFFFFF;
  // The fill also wipes whatever was drawn into the image before.
  FImpl->Image.Fill(ColorRefToPixel(FImpl->Colour));
  FImpl->MarkDirty(FImpl->Image.ClientRect());
}

TColorRef TForm::Color() const {
  return FImpl->Colour;
}

void TForm::Show() {
  if (backend::TNativeForm* Native = FImpl->EnsureNative()) Native->Show();
}

void TForm::ShowFullScreen() {
  if (backend::TNativeForm* Native = FImpl->EnsureNative()) Native->ShowFullScreen();
}

void TForm::ShowInModuleWindow() {
  if (backend::TNativeForm* Native = FImpl->EnsureNative()) Native->ShowInModuleWindow();
}

void TForm::Hide() {
  if (FImpl->Native) FImpl->Native->Hide();
}

bool TForm::Visible() const {
  return FImpl->Native && FImpl->Native->Visible();
}

void TForm::Close() {
  if (!FImpl->RunClose()) return;
  // Hidden after OnClose but before AfterClose, because the backend may check there whether a
  // window is still on the screen.
  Hide();
  FImpl->AfterClose();
}

void TForm::PlaceOnTop(int Left, int Top, int Width, int Height) {
  SetBounds(Left, Top, Width, Height);
  if (FImpl->Native) FImpl->Native->Raise();
}

std::unique_ptr<TDeviceContext> TForm::GetDC() {
  return std::make_unique<TDeviceContext>(FImpl->Surface);
}

void TForm::SetScreenImage(const TBitmap32& Image) {
  TBitmap32& Own = FImpl->Image;
  // Filled first, so that the part a smaller Image does not cover shows the form's colour.
  Own.Fill(ColorRefToPixel(FImpl->Colour));
  Own.Draw(0, 0, Image, Image.ClientRect());
  FImpl->MarkDirty(Own.ClientRect());
}

const TBitmap32& TForm::ScreenImage() const {
  return FImpl->Image;
}

void SetMainForm(TForm* Form) {
  TheMainForm = Form;
}

TForm* MainForm() {
  return TheMainForm;
}

int RunApplication(TApplication& Application) {
  if (TheMainForm) TheMainForm->Show();
  return Application.Run();
}

// The backend is told when the count crosses zero. Two hides and two shows run 0, -1, -2, -1, 0:
// the first step hides the cursor and the last shows it.
void ShowCursor(bool Show) {
  const int Before = CursorCount;
  CursorCount += Show ? 1 : -1;
  // The count has already changed here, so CursorHidden stays right even when the backend is not
  // called.
  if (!backend::HaveWindows() || InModuleMode()) return;
  if (Before >= 0 && CursorCount < 0) backend::SetCursorHidden(true);
  if (Before < 0 && CursorCount >= 0) backend::SetCursorHidden(false);
}

namespace backend {

bool CursorHidden() {
  return CursorCount < 0;
}

}  // namespace backend

}  // namespace platform
