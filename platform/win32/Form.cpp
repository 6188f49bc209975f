// The Windows side of forms: a window of the platform's class that shows the
// form's screen image and reports the system's messages to the form
// (FormBackend.h).
#include <algorithm>
#include <vector>

#include "platform/Backend.h"
#include "platform/FormBackend.h"
#include "platform/Module.h"
#include "platform/win32/WindowSystem.h"

namespace platform {

namespace {

RECT ToRECT(const TRect& R) {
  return {R.Left, R.Top, R.Right, R.Bottom};
}

// Double-click messages count as presses; whatever is neither left nor right, WM_XBUTTONDOWN
// included, comes out as mbMiddle.
TMouseButton ButtonOf(UINT Message) {
  if (Message == WM_LBUTTONDOWN || Message == WM_LBUTTONDBLCLK) return mbLeft;
  if (Message == WM_RBUTTONDOWN || Message == WM_RBUTTONDBLCLK) return mbRight;
  return mbMiddle;
}

class TWin32Form final : public backend::TNativeForm {
 public:
  explicit TWin32Form(TForm& Form) : FForm(Form) {
    FHandler = [this](UINT M, WPARAM W, LPARAM L, LRESULT& Result) {
      return Handle(M, W, L, Result);
    };
  }
  ~TWin32Form() override { Destroy(); }

  void SetCaption(const std::string& Caption) override {
    if (FWindow) SetWindowTextW(FWindow, win32::Widen(Caption).c_str());
  }

  // A module window is only repainted here: its place and size follow the parent window, fitted by
  // the poll in Module.cpp. Empty bounds leave an ordinary window as it was.
  void SetBounds(const TRect& Bounds, bool Resized) override {
    if (!FWindow) return;
    if (Resized) InvalidateRect(FWindow, nullptr, FALSE);
    if (FInModule || Bounds.Empty()) return;
    const RECT R = OuterRect();
    SetWindowPos(FWindow, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The argument is ignored because Style() asks the form, so the form must already hold its new
  // border style. WS_VISIBLE is carried over from the live window, since Style() never includes
  // it.
  void SetBorderStyle(TBorderStyle) override {
    if (!FWindow || FInModule) return;
    SetWindowLongPtrW(FWindow, GWL_STYLE,
                      LONG_PTR(Style() | (GetWindowLongPtrW(FWindow, GWL_STYLE) & WS_VISIBLE)));
    // The new style has a frame of another thickness, so the outer rectangle is worked out again
    // to keep the client area on the form's bounds; SWP_FRAMECHANGED makes the system apply the
    // style.
    const RECT R = OuterRect();
    SetWindowPos(FWindow, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }

  TRect WindowRect() const override {
    if (!FWindow) return FormBounds();
    RECT R;
    GetClientRect(FWindow, &R);
    // The RECT is mapped as two points, turning client coordinates into screen coordinates.
    MapWindowPoints(FWindow, nullptr, reinterpret_cast<POINT*>(&R), 2);
    return {int(R.left), int(R.top), int(R.right), int(R.bottom)};
  }

  void Show() override {
    // Passing the current kind keeps an existing window, so only a missing one is made.
    Create(FInModule);
    if (!FWindow) return;
    if (InModuleMode()) return ShowWith(SW_SHOWNA);
    ShowWith(SW_SHOW);
    SetWindowPos(FWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(FWindow);
    SetFocus(FWindow);
  }

  void ShowFullScreen() override {
    Create(false);
    if (!FWindow) return;
    MONITORINFO Monitor{};
    Monitor.cbSize = sizeof Monitor;
    const RECT Bounds = ToRECT(FormBounds());
    GetMonitorInfoW(MonitorFromRect(&Bounds, MONITOR_DEFAULTTONEAREST), &Monitor);
    const RECT& M = Monitor.rcMonitor;
    // A bare pop-up has no frame, so its client area can fill rcMonitor, which includes the
    // taskbar's strip.
    SetWindowLongPtrW(FWindow, GWL_STYLE, LONG_PTR(WS_POPUP));
    SetWindowPos(FWindow, HWND_TOPMOST, M.left, M.top, M.right - M.left, M.bottom - M.top,
                 SWP_FRAMECHANGED);
    ShowWith(SW_SHOW);
    SetForegroundWindow(FWindow);
    SetFocus(FWindow);
  }

  void ShowInModuleWindow() override {
    Create(win32::ModuleParent() != nullptr);
    if (FWindow) ShowWith(SW_SHOWNA);
  }

  // The window is kept, so the next show finds it hidden and runs OnShow again.
  void Hide() override {
    if (FWindow) ShowWindow(FWindow, SW_HIDE);
  }

  bool Visible() const override { return FWindow && IsWindowVisible(FWindow); }

  void Raise() override {
    if (FWindow && !FInModule)
      SetWindowPos(FWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  void Present(const TBitmap32& Image, const std::vector<TRect>& Rects) override {
    if (!Visible()) return;
    const HDC Device = ::GetDC(FWindow);
    win32::PresentRects(Device, Image, Rects);
    ReleaseDC(FWindow, Device);
  }

  int LogPixelsY() const override { return backend::ScreenLogPixelsY(); }

 private:
  TRect FormBounds() const {
    return {FForm.Left(), FForm.Top(), FForm.Left() + FForm.Width(), FForm.Top() + FForm.Height()};
  }

  // WS_DISABLED keeps mouse and keyboard input away from a preview. CreateModuleWindow adds
  // WS_CHILD or WS_POPUP to this, depending on how the preview is hosted.
  DWORD Style() const {
    if (FInModule) return WS_DISABLED | WS_CLIPSIBLINGS;
    return FForm.BorderStyle() == bsNone ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  }

  // The window rectangle whose client area is the bounds.
  RECT OuterRect() const {
    // A framed form at 0,0 gets a negative left and top here, because the frame lies outside the
    // bounds; a bsNone form's rectangle stays unchanged.
    RECT R = ToRECT(FormBounds());
    if (!FInModule) AdjustWindowRectEx(&R, Style(), FALSE, 0);
    return R;
  }

  // Makes the window, a child of the module window when Module, unless the
  // one there is already of that kind.
  void Create(bool Module) {
    if (FWindow && FInModule == Module) return;
    Destroy();
    // Must be set before the window is made, because Style() and OuterRect() both read it. If
    // creation fails, FWindow stays null and the callers stop there.
    FInModule = Module;
    FWindow = Module ? win32::CreateModuleWindow(Style(), &FHandler)
                     : win32::CreatePlatformWindow(Style(), win32::SAVER_WINDOW_EX_STYLE,
                                                   OuterRect(), nullptr, &FHandler);
    SetCaption(FForm.Caption());
  }

  void Destroy() {
    // DestroyWindow sends messages before it returns. Clearing FWindow first makes the methods
    // they reach act as if there were no window.
    const HWND Own = FWindow;
    FWindow = nullptr;
    if (Own) DestroyWindow(Own);
  }

  // Shows the window with Show and runs OnShow when it was hidden.
  void ShowWith(int Show) {
    // Has to be read before ShowWindow changes it; otherwise OnShow would never run.
    const bool WasVisible = IsWindowVisible(FWindow);
    ShowWindow(FWindow, Show);
    if (!WasVisible && FForm.OnShow) FForm.OnShow();
  }

  void Paint() {
    const TBitmap32& Image = FForm.ScreenImage();
    PAINTSTRUCT Paint;
    // BeginPaint also marks the area as up to date; without it the system would keep sending
    // WM_PAINT.
    const HDC Device = BeginPaint(FWindow, &Paint);
    const TRect Area{int(Paint.rcPaint.left), int(Paint.rcPaint.top), int(Paint.rcPaint.right),
                     int(Paint.rcPaint.bottom)};
    win32::PresentRects(Device, Image, {Area});
    // A module window may be larger than the image.
    const ::HBRUSH Brush = ::CreateSolidBrush(FForm.Color());
    RECT Client;
    GetClientRect(FWindow, &Client);
    // The two strips meet without overlapping. A 300x200 image in a 320x240 client area gives
    // Right 300,0,320,240 and Below 0,200,300,240. Where the image reaches the edge, the strip is
    // empty and is skipped.
    const RECT Right{Image.Width(), 0, Client.right, Client.bottom};
    const RECT Below{0, Image.Height(), Image.Width(), Client.bottom};
    for (const RECT& R : {Right, Below})
      if (R.right > R.left && R.bottom > R.top) FillRect(Device, &R, Brush);
    DeleteObject(Brush);
    EndPaint(FWindow, &Paint);
  }

  bool Handle(UINT Message, WPARAM W, LPARAM L, LRESULT& Result);

  // Held by reference, so the form must outlive this object.
  TForm& FForm;
  // The window is given this member's address and the lambda captures this, so the object must not
  // move while its window exists.
  win32::TWindowHandler FHandler;
  HWND FWindow = nullptr;
  bool FInModule = false;
};

// Returns true when the message is fully dealt with, with Result as the answer, and false to leave
// it to the caller.
bool TWin32Form::Handle(UINT Message, WPARAM W, LPARAM L, LRESULT& Result) {
  // The casts to short keep the sign: a low word of 0xFFFB is -5, not 65531. Only the mouse cases
  // use these values.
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
      // Returning true keeps the system's default, which would destroy the window, from running;
      // closing is left to the form.
      FForm.Close();
      return true;
    case WM_SETCURSOR:
      // The low word is the hit-test code, so the cursor vanishes only over the client area and
      // the frame keeps its resize arrows.
      if (LOWORD(L) != HTCLIENT || !backend::CursorHidden() || InModuleMode()) return false;
      SetCursor(nullptr);
      Result = TRUE;
      return true;
    case WM_MOUSEACTIVATE:
      if (!FInModule) return false;
      // A click on the preview does not activate it, so the settings page stays the active window.
      Result = MA_NOACTIVATE;
      return true;
    case WM_MOUSEMOVE:
      if (FForm.OnMouseMove) FForm.OnMouseMove(X, Y);
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      if (FForm.OnMouseDown) FForm.OnMouseDown(ButtonOf(Message), X, Y);
      return Message != WM_XBUTTONDOWN;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // The system repeats a held key as presses only, so every release is
      // a real one.
      if (FForm.OnKeyUp) FForm.OnKeyUp(int(W));
      // WM_SYSKEYUP, sent for keys released with Alt down, is reported to the form but still
      // returned as unhandled.
      return Message == WM_KEYUP;
    case WM_DESTROY:
      // Destroyed from outside, with the module window it belongs to.
      FWindow = nullptr;
      return false;
    default:
      return false;
  }
}

}  // namespace

namespace backend {

bool HaveWindows() {
  return TApplication::Instance() != nullptr;
}

std::unique_ptr<TNativeForm> CreateNativeForm(TForm& Form) {
  return std::make_unique<TWin32Form>(Form);
}

void FormClosed() {
  win32::NotifyWindowClosed();
}

// Over the platform's windows the cursor follows the count from the next
// move on (see WM_SETCURSOR); the one on the screen now changes at once.
void SetCursorHidden(bool Hidden) {
  SetCursor(Hidden ? nullptr : LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
}

}  // namespace backend

TBitmap32 GrabDesktop(const TRect& Area) {
  // Negative sizes are clamped, so a width of -20 becomes 0 and the empty bitmap is returned
  // before any device is asked for.
  TBitmap32 Result(std::max(0, Area.Width()), std::max(0, Area.Height()));
  if (Result.Empty()) return Result;
  // A null window means the whole screen, so Area is in screen coordinates.
  const HDC Screen = ::GetDC(nullptr);
  if (!Screen) return Result;
  win32::CopyFromDevice(Screen, Area.Left, Area.Top, Result);
  ReleaseDC(nullptr, Screen);
  return Result;
}

}  // namespace platform
