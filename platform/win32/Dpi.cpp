/*
 * Converts lengths between the layout's resolution and a screen's, finds the resolution of a
 * window, and records which control is painting and at what resolution. DpiOfWindow tries the
 * forced value, then the window's own, then the system's, which itself falls back to the layout's.
 * The painting state is held in plain globals that TPaintScale sets and puts back, so painting
 * must stay on one thread.
 */
#include "platform/win32/Dpi.h"

namespace platform::win32 {

namespace {

int Forced = 0;
const void* PaintingControl = nullptr;
int CurrentPaintDpi = LAYOUT_DPI;

// The calls of newer systems, looked up so that the programs still start
// on systems that lack them.
template <class F>
F* UserCall(const char* Name) {
  const HMODULE User = GetModuleHandleW(L"user32.dll");
  return User ? reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(User, Name))) : nullptr;
}

}  // namespace

int ToDevice(int Length, int Dpi) {
  // At 144, a length of 5 becomes 8 (from 7.5), and FromDevice turns 8 back into 5.
  return MulDiv(Length, Dpi, LAYOUT_DPI);
}

int FromDevice(int Length, int Dpi) {
  // MulDiv returns -1 for a zero divisor, hence the check.
  return Dpi > 0 ? MulDiv(Length, LAYOUT_DPI, Dpi) : Length;
}

int SystemDpi() {
  const HDC Screen = GetDC(nullptr);
  const int Dpi = Screen ? GetDeviceCaps(Screen, LOGPIXELSY) : 0;
  if (Screen) ReleaseDC(nullptr, Screen);
  return Dpi > 0 ? Dpi : LAYOUT_DPI;
}

int DpiOfWindow(HWND Window) {
  if (Forced > 0) return Forced;
  static const auto GetDpi = UserCall<UINT WINAPI(HWND)>("GetDpiForWindow");
  const int Dpi = GetDpi && Window ? int(GetDpi(Window)) : 0;
  return Dpi > 0 ? Dpi : SystemDpi();
}

void ForceDpi(int Dpi) {
  Forced = Dpi;
}

void AdjustFrame(RECT& R, HWND Window) {
  static const auto GetDpi = UserCall<UINT WINAPI(HWND)>("GetDpiForWindow");
  static const auto AdjustForDpi =
      UserCall<BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  const auto Style = DWORD(GetWindowLongPtrW(Window, GWL_STYLE));
  const auto ExStyle = DWORD(GetWindowLongPtrW(Window, GWL_EXSTYLE));
  const UINT Dpi = GetDpi ? GetDpi(Window) : 0;
  if (!Dpi || !AdjustForDpi || !AdjustForDpi(&R, Style, FALSE, ExStyle, Dpi))
    AdjustWindowRectEx(&R, Style, FALSE, ExStyle);
}

TPaintScale::TPaintScale(const void* Control, int Dpi)
    : FControl(PaintingControl), FDpi(CurrentPaintDpi) {
  PaintingControl = Control;
  CurrentPaintDpi = Dpi;
}

TPaintScale::~TPaintScale() {
  PaintingControl = FControl;
  CurrentPaintDpi = FDpi;
}

int PaintDpi() {
  return CurrentPaintDpi;
}

bool Painting(const void* Control) {
  // Outside any painting the stored control is null, so a null argument would otherwise match.
  return Control && Control == PaintingControl;
}

}  // namespace platform::win32
