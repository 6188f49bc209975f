#include "platform/Form.h"

#include <algorithm>
#include <vector>

#include "platform/ChangedArea.h"
#include "platform/Clock.h"
#include "platform/Module.h"
#include "platform/win32/WindowSystem.h"

namespace platform {

namespace {

int CursorCount = 0;

bool HaveApplication() {
  return TApplication::Instance() != nullptr;
}

RECT ToRECT(const TRect& R) {
  return {R.Left, R.Top, R.Right, R.Bottom};
}

TMouseButton ButtonOf(UINT Message) {
  if (Message == WM_LBUTTONDOWN || Message == WM_LBUTTONDBLCLK) return mbLeft;
  if (Message == WM_RBUTTONDOWN || Message == WM_RBUTTONDBLCLK) return mbRight;
  return mbMiddle;
}

}  // namespace

// The forms with screen output waiting for the next flush point.
static std::vector<TForm::TImpl*> Pending;
static void PresentPending();

class TWindowSurface final : public TDrawSurface {
 public:
  explicit TWindowSurface(TForm::TImpl* Owner) : Owner(Owner) {}
  TBitmap32* Bitmap() override;
  void Changed(const TRect& Area) override;
  int BitsPerPixel() const override { return HaveApplication() ? ScreenBitsPerPixel() : 32; }
  TForm::TImpl* Owner;
};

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
  bool InModule = false;
  std::shared_ptr<TWindowSurface> Surface;
  win32::TWindowHandler Handler;
  HWND Window = nullptr;

  explicit TImpl(TForm& F) : Form(F), Surface(std::make_shared<TWindowSurface>(this)) {
    static bool HookInstalled = false;
    if (!HookInstalled) {
      SetFlushHook(PresentPending);
      HookInstalled = true;
    }
    Handler = [this](UINT M, WPARAM W, LPARAM L, LRESULT& Result) {
      return Handle(M, W, L, Result);
    };
  }
  ~TImpl();

  void MarkDirty(const TRect& Area) {
    const bool WasClean = Dirty.Empty();
    Dirty.Add(Area);
    if (WasClean && !Dirty.Empty()) Pending.push_back(this);
  }

  void Present() {
    const std::vector<TRect> Rects = Dirty.Rects();
    Dirty.Clear();
    if (!Window || !IsWindowVisible(Window) || Rects.empty()) return;
    const HDC Device = ::GetDC(Window);
    win32::PresentRects(Device, Image, Rects);
    ReleaseDC(Window, Device);
  }

  DWORD Style() const {
    if (InModule) return WS_DISABLED | WS_CLIPSIBLINGS;
    return Border == bsNone ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  }

  // The window rectangle whose client area is the bounds.
  RECT OuterRect() const {
    RECT R = ToRECT(Bounds);
    if (!InModule) AdjustWindowRectEx(&R, Style(), FALSE, 0);
    return R;
  }

  // Makes the native window, a child of the module window when Module.
  void EnsureWindow(bool Module) {
    if (!HaveApplication()) return;
    if (Window && InModule == Module) return;
    DestroyOwnWindow();
    InModule = Module;
    Window = Module ? win32::CreateModuleWindow(Style(), &Handler)
                    : win32::CreatePlatformWindow(Style(), win32::SAVER_WINDOW_EX_STYLE,
                                                  OuterRect(), nullptr, &Handler);
    SetWindowTextW(Window, win32::Widen(Caption).c_str());
  }

  void DestroyOwnWindow() {
    const HWND Own = Window;
    Window = nullptr;
    if (Own) DestroyWindow(Own);
  }

  void ApplyGeometry() {
    if (!Window || InModule || Bounds.Empty()) return;
    const RECT R = OuterRect();
    SetWindowPos(Window, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void ApplyStyle() {
    if (!Window || InModule) return;
    SetWindowLongPtrW(Window, GWL_STYLE,
                      LONG_PTR(Style() | (GetWindowLongPtrW(Window, GWL_STYLE) & WS_VISIBLE)));
    const RECT R = OuterRect();
    SetWindowPos(Window, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }

  // Shows the window with Show and runs OnShow when it was hidden.
  void ShowWith(int Show) {
    const bool WasVisible = IsWindowVisible(Window);
    ShowWindow(Window, Show);
    if (!WasVisible && Form.OnShow) Form.OnShow();
  }

  void Paint() {
    PAINTSTRUCT Paint;
    const HDC Device = BeginPaint(Window, &Paint);
    const TRect Area{int(Paint.rcPaint.left), int(Paint.rcPaint.top), int(Paint.rcPaint.right),
                     int(Paint.rcPaint.bottom)};
    win32::PresentRects(Device, Image, {Area});
    // A module window may be larger than the image.
    const ::HBRUSH Brush = ::CreateSolidBrush(Colour);
    RECT Client;
    GetClientRect(Window, &Client);
    const RECT Right{Image.Width(), 0, Client.right, Client.bottom};
    const RECT Below{0, Image.Height(), Image.Width(), Client.bottom};
    for (const RECT& R : {Right, Below})
      if (R.right > R.left && R.bottom > R.top) FillRect(Device, &R, Brush);
    DeleteObject(Brush);
    EndPaint(Window, &Paint);
  }

  // The close sequence shared by Close and a close that the system asks for.
  // False when a close is already running.
  bool RunClose() {
    if (Closing) return false;
    Closing = true;
    if (Form.OnClose) Form.OnClose();
    Closing = false;
    return true;
  }
  void AfterClose() {
    if (MainForm() == &Form) {
      if (TApplication* App = TApplication::Instance()) App->Terminate(0);
      return;
    }
    win32::NotifyWindowClosed();
  }

  bool Handle(UINT Message, WPARAM W, LPARAM L, LRESULT& Result);
};

bool TForm::TImpl::Handle(UINT Message, WPARAM W, LPARAM L, LRESULT& Result) {
  const int X = short(LOWORD(L)), Y = short(HIWORD(L));
  switch (Message) {
    case WM_PAINT:
      Paint();
      return true;
    case WM_ERASEBKGND:
      // The paint covers every pixel.
      Result = 1;
      return true;
    case WM_CLOSE:
      if (RunClose()) {
        ShowWindow(Window, SW_HIDE);
        AfterClose();
      }
      return true;
    case WM_SETCURSOR:
      if (LOWORD(L) != HTCLIENT || CursorCount >= 0 || InModuleMode()) return false;
      SetCursor(nullptr);
      Result = TRUE;
      return true;
    case WM_MOUSEACTIVATE:
      if (!InModule) return false;
      Result = MA_NOACTIVATE;
      return true;
    case WM_MOUSEMOVE:
      if (Form.OnMouseMove) Form.OnMouseMove(X, Y);
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      if (Form.OnMouseDown) Form.OnMouseDown(ButtonOf(Message), X, Y);
      return Message != WM_XBUTTONDOWN;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // The system repeats a held key as presses only, so every release is
      // a real one.
      if (Form.OnKeyUp) Form.OnKeyUp(int(W));
      return Message == WM_KEYUP;
    case WM_DESTROY:
      // Destroyed from outside, with the module window it belongs to.
      Window = nullptr;
      return false;
    default:
      return false;
  }
}

TBitmap32* TWindowSurface::Bitmap() {
  return Owner ? &Owner->Image : nullptr;
}

void TWindowSurface::Changed(const TRect& Area) {
  if (Owner) Owner->MarkDirty(Area);
}

TForm::TImpl::~TImpl() {
  Surface->Owner = nullptr;
  std::erase(Pending, this);
  if (MainForm() == &Form) SetMainForm(nullptr);
  DestroyOwnWindow();
}

static void PresentPending() {
  std::vector<TForm::TImpl*> Forms;
  Forms.swap(Pending);
  for (TForm::TImpl* Impl : Forms) Impl->Present();
}

TForm::TForm() : FImpl(std::make_unique<TImpl>(*this)) {}

TForm::~TForm() = default;

const std::string& TForm::Caption() const {
  return FImpl->Caption;
}

void TForm::SetCaption(const std::string& Caption) {
  FImpl->Caption = Caption;
  if (FImpl->Window) SetWindowTextW(FImpl->Window, win32::Widen(Caption).c_str());
}

void TForm::SetBounds(int Left, int Top, int Width, int Height) {
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  FImpl->Bounds = {Left, Top, Left + Width, Top + Height};
  if (FImpl->Image.Width() != Width || FImpl->Image.Height() != Height) {
    FImpl->Image.SetSize(Width, Height);
    // Changes of the old size are dropped; a new window shows its image whole.
    FImpl->Dirty.SetSize(Width, Height);
    std::erase(Pending, FImpl.get());
    FImpl->Image.Fill(ColorRefToPixel(FImpl->Colour));
    if (FImpl->Window) InvalidateRect(FImpl->Window, nullptr, FALSE);
  }
  FImpl->ApplyGeometry();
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
  if (!FImpl->Window) return FImpl->Bounds;
  RECT R;
  GetClientRect(FImpl->Window, &R);
  MapWindowPoints(FImpl->Window, nullptr, reinterpret_cast<POINT*>(&R), 2);
  return {int(R.left), int(R.top), int(R.right), int(R.bottom)};
}

void TForm::SetBorderStyle(TBorderStyle Style) {
  FImpl->Border = Style;
  FImpl->ApplyStyle();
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
  FImpl->EnsureWindow(FImpl->InModule);
  const HWND Window = FImpl->Window;
  if (!Window) return;
  if (InModuleMode()) return FImpl->ShowWith(SW_SHOWNA);
  FImpl->ShowWith(SW_SHOW);
  SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(Window);
  SetFocus(Window);
}

void TForm::ShowFullScreen() {
  FImpl->EnsureWindow(false);
  const HWND Window = FImpl->Window;
  if (!Window) return;
  MONITORINFO Monitor{};
  Monitor.cbSize = sizeof Monitor;
  const RECT Bounds = ToRECT(FImpl->Bounds);
  GetMonitorInfoW(MonitorFromRect(&Bounds, MONITOR_DEFAULTTONEAREST), &Monitor);
  const RECT& M = Monitor.rcMonitor;
  SetWindowLongPtrW(Window, GWL_STYLE, LONG_PTR(WS_POPUP));
  SetWindowPos(Window, HWND_TOPMOST, M.left, M.top, M.right - M.left, M.bottom - M.top,
               SWP_FRAMECHANGED);
  FImpl->ShowWith(SW_SHOW);
  SetForegroundWindow(Window);
  SetFocus(Window);
}

void TForm::ShowInModuleWindow() {
  FImpl->EnsureWindow(win32::ModuleParent() != nullptr);
  if (FImpl->Window) FImpl->ShowWith(SW_SHOWNA);
}

void TForm::Hide() {
  if (FImpl->Window) ShowWindow(FImpl->Window, SW_HIDE);
}

bool TForm::Visible() const {
  return FImpl->Window && IsWindowVisible(FImpl->Window);
}

void TForm::Close() {
  if (!FImpl->RunClose()) return;
  Hide();
  FImpl->AfterClose();
}

void TForm::PlaceOnTop(int Left, int Top, int Width, int Height) {
  SetBounds(Left, Top, Width, Height);
  if (FImpl->Window && !FImpl->InModule)
    SetWindowPos(FImpl->Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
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
  const int Before = CursorCount;
  CursorCount += Show ? 1 : -1;
  // The settings page that shows a module also owns its cursor.
  if (!HaveApplication() || InModuleMode()) return;
  // Over the platform's windows the cursor follows the count from the next
  // move on (see WM_SETCURSOR); the one on the screen now changes at once.
  if (Before >= 0 && CursorCount < 0) SetCursor(nullptr);
  if (Before < 0 && CursorCount >= 0) SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
}

TBitmap32 GrabDesktop(const TRect& Area) {
  TBitmap32 Result(std::max(0, Area.Width()), std::max(0, Area.Height()));
  if (Result.Empty()) return Result;
  const HDC Screen = ::GetDC(nullptr);
  if (!Screen) return Result;
  win32::CopyFromDevice(Screen, Area.Left, Area.Top, Result);
  ReleaseDC(nullptr, Screen);
  return Result;
}

}  // namespace platform
