// The Windows side of the drawing surface: a pop-up window of the platform's
// class that shows the surface stretched (DXDrawBackend.h).
#include "platform/Application.h"
#include "platform/DXDrawBackend.h"
#include "platform/Module.h"
#include "platform/win32/WindowSystem.h"

namespace platform {

namespace {

BITMAPINFO RowsInfo(int Width, int Rows) {
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = Width;
  Info.bmiHeader.biHeight = -Rows;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  return Info;
}

// Stretches Source of Surface onto Target of Device.
void Stretch(HDC Device, const TRect& Target, const TBitmap32& Surface, const TRect& Source) {
  const BITMAPINFO Info = RowsInfo(Surface.Width(), Source.Height());
  // A surface larger than its window loses rows and columns. The system's
  // default would merge them with a logical AND, and light glyphs on black
  // would all but vanish; dropping them keeps the glyphs.
  SetStretchBltMode(Device, COLORONCOLOR);
  StretchDIBits(Device, Target.Left, Target.Top, Target.Width(), Target.Height(), Source.Left, 0,
                Source.Width(), Source.Height(), Surface.ScanLine(Source.Top), &Info,
                DIB_RGB_COLORS, SRCCOPY);
}

class TWin32DrawWindow final : public backend::TNativeDrawWindow {
 public:
  explicit TWin32DrawWindow(backend::TDrawWindowOwner& Owner) : FOwner(Owner) {
    FHandler = [this](UINT M, WPARAM W, LPARAM L, LRESULT& Result) {
      return Handle(M, W, L, Result);
    };
  }
  ~TWin32DrawWindow() override {
    const HWND Own = FWindow;
    FWindow = nullptr;
    if (Own) DestroyWindow(Own);
  }

  void SetCaption(const std::string& Caption) override {
    FCaption = win32::Widen(Caption);
    if (FWindow) SetWindowTextW(FWindow, FCaption.c_str());
  }

  void ShowFullScreen() override {
    const TRect Screen = PrimaryScreenRect();
    Create({Screen.Left, Screen.Top, Screen.Right, Screen.Bottom}, false);
    Show(SW_SHOW);
    if (!FWindow) return;
    SetForegroundWindow(FWindow);
    SetFocus(FWindow);
  }

  void ShowInModuleWindow() override {
    Create({0, 0, 1, 1}, win32::ModuleParent() != nullptr);
    Show(SW_SHOWNA);
  }

  void Close() override {
    if (FWindow) SendMessageW(FWindow, WM_CLOSE, 0, 0);
  }

  bool Visible() const override { return FWindow && IsWindowVisible(FWindow); }

  TSize ClientSize() const override {
    RECT R;
    GetClientRect(FWindow, &R);
    return {int(R.right), int(R.bottom)};
  }

  double RefreshRate() const override {
    const HDC Screen = ::GetDC(nullptr);
    const int Hz = Screen ? GetDeviceCaps(Screen, VREFRESH) : 0;
    if (Screen) ReleaseDC(nullptr, Screen);
    return Hz;
  }

  void Present(const std::vector<TRect>& Rects) override {
    const HDC Device = ::GetDC(FWindow);
    Draw(Device, Rects);
    ReleaseDC(FWindow, Device);
  }

 private:
  // Makes the window: full-screen, or in the module's window.
  void Create(const RECT& Bounds, bool Module) {
    if (FWindow) return;
    FWindow = Module ? win32::CreateModuleWindow(WS_DISABLED, &FHandler)
                     : win32::CreatePlatformWindow(WS_POPUP, win32::SAVER_WINDOW_EX_STYLE, Bounds,
                                                   nullptr, &FHandler);
    SetWindowTextW(FWindow, FCaption.c_str());
  }

  void Show(int Command) {
    if (!FWindow) return;
    ShowWindow(FWindow, Command);
    FOwner.WindowShown();
  }

  // Draws Rects of the window from the surface. A whole-number stretch maps
  // each rectangle on its own, so only the pixels that show it are scaled;
  // any other stretch redraws the whole window.
  void Draw(HDC Device, const std::vector<TRect>& Rects) {
    const TBitmap32& S = FOwner.Shown();
    const TSize Client = ClientSize();
    const int Factor = S.Width() > 0 ? Client.Cx / S.Width() : 0;
    if (Factor < 1 || Client.Cx != S.Width() * Factor || Client.Cy != S.Height() * Factor) {
      Stretch(Device, {0, 0, Client.Cx, Client.Cy}, S, S.ClientRect());
      return;
    }
    for (const TRect& R : Rects) {
      const TRect Source = TRect{R.Left / Factor, R.Top / Factor, (R.Right + Factor - 1) / Factor,
                                 (R.Bottom + Factor - 1) / Factor}
                               .Intersected(S.ClientRect());
      if (Source.Empty()) continue;
      Stretch(Device,
              {Source.Left * Factor, Source.Top * Factor, Source.Right * Factor,
               Source.Bottom * Factor},
              S, Source);
    }
  }

  bool Handle(UINT Message, WPARAM, LPARAM L, LRESULT& Result) {
    switch (Message) {
      case WM_PAINT: {
        PAINTSTRUCT Paint;
        const HDC Device = BeginPaint(FWindow, &Paint);
        const RECT& P = Paint.rcPaint;
        Draw(Device, {{int(P.left), int(P.top), int(P.right), int(P.bottom)}});
        EndPaint(FWindow, &Paint);
        return true;
      }
      case WM_ERASEBKGND:
        Result = 1;
        return true;
      case WM_SETCURSOR:
        if (LOWORD(L) != HTCLIENT || InModuleMode()) return false;
        SetCursor(nullptr);
        Result = TRUE;
        return true;
      case WM_CLOSE:
        FOwner.WindowClosed();
        ShowWindow(FWindow, SW_HIDE);
        win32::NotifyWindowClosed();
        return true;
      case WM_DESTROY:
        FWindow = nullptr;
        return false;
      default:
        return false;
    }
  }

  backend::TDrawWindowOwner& FOwner;
  win32::TWindowHandler FHandler;
  HWND FWindow = nullptr;
  std::wstring FCaption;
};

}  // namespace

namespace backend {

std::unique_ptr<TNativeDrawWindow> CreateNativeDrawWindow(TDrawWindowOwner& Owner) {
  return std::make_unique<TWin32DrawWindow>(Owner);
}

}  // namespace backend

}  // namespace platform
