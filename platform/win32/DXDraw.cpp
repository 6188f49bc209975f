#include "platform/DXDraw.h"

#include <chrono>
#include <thread>

#include "platform/Application.h"
#include "platform/ChangedArea.h"
#include "platform/DeviceContext.h"
#include "platform/Module.h"
#include "platform/win32/WindowSystem.h"

namespace platform {

namespace {

// The display's refresh when the system does not say.
constexpr int DEFAULT_REFRESH_HZ = 60;

int RefreshRate() {
  const HDC Screen = ::GetDC(nullptr);
  const int Hz = Screen ? GetDeviceCaps(Screen, VREFRESH) : 0;
  if (Screen) ReleaseDC(nullptr, Screen);
  return Hz > 1 ? Hz : DEFAULT_REFRESH_HZ;
}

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

}  // namespace

struct TDXDraw::TImpl {
  TDXDraw& Owner;
  TBitmap32 OwnSurface{1024, 768};
  TBitmap32* Surface = &OwnSurface;
  TChangedArea Changes;
  TPresentedFrame Presented;
  win32::TWindowHandler Handler;
  HWND Window = nullptr;
  std::wstring Caption;
  bool Initialized = false;
  TRect LastStatus;
  std::chrono::steady_clock::time_point Epoch = std::chrono::steady_clock::now();

  explicit TImpl(TDXDraw& O) : Owner(O) {
    Surface->TrackChanges(&Changes);
    Handler = [this](UINT M, WPARAM W, LPARAM L, LRESULT& Result) {
      return Handle(M, W, L, Result);
    };
  }
  ~TImpl() {
    Surface->TrackChanges(nullptr);
    const HWND Own = Window;
    Window = nullptr;
    if (Own) DestroyWindow(Own);
  }

  void Attach(TBitmap32* S) {
    Surface->TrackChanges(nullptr);
    Surface = S;
    Surface->TrackChanges(&Changes);
  }

  void Finalize() {
    if (!Initialized) return;
    Initialized = false;
    if (Owner.OnFinalize) Owner.OnFinalize();
  }

  // Makes the native window: full-screen, or in the module's window.
  void Create(const RECT& Bounds, bool Module) {
    if (Window || !TApplication::Instance()) return;
    Window = Module ? win32::CreateModuleWindow(WS_DISABLED, &Handler)
                    : win32::CreatePlatformWindow(WS_POPUP, win32::SAVER_WINDOW_EX_STYLE, Bounds,
                                                  nullptr, &Handler);
    SetWindowTextW(Window, Caption.c_str());
  }

  void Show(int Command) {
    if (!Window) return;
    ShowWindow(Window, Command);
    if (Initialized) return;
    Initialized = true;
    if (Owner.OnInitialize) Owner.OnInitialize();
  }

  TSize ClientSize() const {
    RECT R;
    GetClientRect(Window, &R);
    return {int(R.right), int(R.bottom)};
  }

  // Sleeps until the next refresh of the display.
  void WaitForRefresh() {
    using namespace std::chrono;
    const auto Period =
        duration_cast<steady_clock::duration>(duration<double>(1.0 / RefreshRate()));
    const auto Since = steady_clock::now() - Epoch;
    std::this_thread::sleep_until(Epoch + (Since / Period + 1) * Period);
  }

  // Draws Rects of the window from the surface. A whole-number stretch maps
  // each rectangle on its own, so only the pixels that show it are scaled;
  // any other stretch redraws the whole window.
  void Draw(HDC Device, const std::vector<TRect>& Rects) {
    const TBitmap32& S = *Surface;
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
        const HDC Device = BeginPaint(Window, &Paint);
        const RECT& P = Paint.rcPaint;
        Draw(Device, {{int(P.left), int(P.top), int(P.right), int(P.bottom)}});
        EndPaint(Window, &Paint);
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
        Finalize();
        ShowWindow(Window, SW_HIDE);
        win32::NotifyWindowClosed();
        return true;
      case WM_DESTROY:
        Window = nullptr;
        return false;
      default:
        return false;
    }
  }

  void Present(const std::vector<TRect>& Rects) {
    if (Rects.empty()) return;
    const HDC Device = ::GetDC(Window);
    Draw(Device, Rects);
    ReleaseDC(Window, Device);
  }
};

TDXDraw::TDXDraw() : FImpl(std::make_unique<TImpl>(*this)) {}

TDXDraw::~TDXDraw() {
  FImpl->Finalize();
}

void TDXDraw::SetCaption(const std::string& Caption) {
  FImpl->Caption = win32::Widen(Caption);
  if (FImpl->Window) SetWindowTextW(FImpl->Window, FImpl->Caption.c_str());
}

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
  const TRect Screen = PrimaryScreenRect();
  FImpl->Create({Screen.Left, Screen.Top, Screen.Right, Screen.Bottom}, false);
  FImpl->Show(SW_SHOW);
  if (!FImpl->Window) return;
  SetForegroundWindow(FImpl->Window);
  SetFocus(FImpl->Window);
}

void TDXDraw::ShowInModuleWindow() {
  FImpl->Create({0, 0, 1, 1}, win32::ModuleParent() != nullptr);
  FImpl->Show(SW_SHOWNA);
}

void TDXDraw::Close() {
  if (FImpl->Window) SendMessageW(FImpl->Window, WM_CLOSE, 0, 0);
}

bool TDXDraw::Visible() const {
  return FImpl->Window && IsWindowVisible(FImpl->Window);
}

void TDXDraw::Flip() {
  if (!Visible()) return;
  const TSize Client = FImpl->ClientSize();
  const std::vector<TRect> Rects =
      FImpl->Presented.Take(*FImpl->Surface, FImpl->Changes, Client.Cx, Client.Cy);
  FImpl->WaitForRefresh();
  FImpl->Present(Rects);
}

void TDXDraw::Repaint() {
  if (!Visible()) return;
  FImpl->WaitForRefresh();
  const TSize Client = FImpl->ClientSize();
  FImpl->Present({{0, 0, Client.Cx, Client.Cy}});
}

void TDXDraw::Changed(const TRect& Area) {
  FImpl->Surface->Changed(Area);
}

TRect TDXDraw::TextOut(int X, int Y, const std::string& Text, uint32_t TextColour,
                       uint32_t BackColour, int PointSize) {
  TDeviceContext Context(*FImpl->Surface);
  TLogFont LogFont;
  LogFont.Height = -(PointSize * Context.LogPixelsY() + 36) / 72;
  LogFont.FaceName = "Arial";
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
  FImpl->Surface->FillRect(Previous, BackColour);
  FImpl->LastStatus = TextOut(X, Y, Text, TextColour, BackColour, PointSize);
  return Previous.United(FImpl->LastStatus);
}

}  // namespace platform
