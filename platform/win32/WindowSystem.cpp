/*
 * Connects the platform's windows to their handlers and moves pixels between images and device
 * contexts. A handler given at creation travels through the creation parameter into the window's
 * user data, where the window procedure looks it up for later messages; what the handler declines
 * goes to the system's default procedure. The class is registered when its name is first asked
 * for, which creating a window does.
 */
#include "platform/win32/WindowSystem.h"

#include <algorithm>

namespace platform::win32 {

namespace {

LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  if (Message == WM_NCCREATE) {
    const auto* Create = reinterpret_cast<const CREATESTRUCTW*>(L);
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
  }
  // The system tells every top-level window of the program; whichever of
  // them the program has, the application object hears of the change.
  if (Message == WM_ACTIVATEAPP) NotifyActivation(W != 0);
  // Null for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, and the function
  // itself may be empty; both cases fall through to the default procedure.
  auto* Handler = reinterpret_cast<TWindowHandler*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  LRESULT Result = 0;
  if (Handler && *Handler && (*Handler)(Message, W, L, Result)) return Result;
  return DefWindowProcW(Window, Message, W, L);
}

}  // namespace

const wchar_t* WindowClassName() {
  static const wchar_t* Name = [] {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.style = CS_DBLCLKS;
    Class.lpfnWndProc = WindowProc;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    Class.lpszClassName = L"PlatformWindow";
    RegisterClassExW(&Class);
    return L"PlatformWindow";
  }();
  return Name;
}

HWND CreatePlatformWindow(DWORD Style, DWORD ExStyle, const RECT& Bounds, HWND Parent,
                          TWindowHandler* Handler) {
  return CreateWindowExW(ExStyle, WindowClassName(), L"", Style, Bounds.left, Bounds.top,
                         Bounds.right - Bounds.left, Bounds.bottom - Bounds.top, Parent, nullptr,
                         GetModuleHandleW(nullptr), Handler);
}

void PresentRects(HDC Device, const TBitmap32& Image, const std::vector<TRect>& Rects) {
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = Image.Width();
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  for (const TRect& Rect : Rects) {
    const TRect R = Rect.Intersected(Image.ClientRect());
    if (R.Empty()) continue;
    // A top-down image that starts at the rectangle's first row, so that
    // the source needs no row arithmetic of the system's.
    Info.bmiHeader.biHeight = -R.Height();
    // For a rectangle from row 10 to row 30, biHeight is -20 and the bits start at ScanLine(10),
    // so the source row is 0. The source column stays R.Left, because biWidth is the width of the
    // full image.
    SetDIBitsToDevice(Device, R.Left, R.Top, DWORD(R.Width()), DWORD(R.Height()), R.Left, 0, 0,
                      UINT(R.Height()), Image.ScanLine(R.Top), &Info, DIB_RGB_COLORS);
  }
}

void CopyFromDevice(HDC Device, int Left, int Top, TBitmap32& Image) {
  // Cleared first, so that a failure further down leaves the image black.
  Image.Fill(0);
  if (Image.Empty()) return;
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = Image.Width();
  Info.bmiHeader.biHeight = -Image.Height();
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  void* Bits = nullptr;
  const HBITMAP Section = CreateDIBSection(Device, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  const HDC Memory = CreateCompatibleDC(Device);
  if (Section && Memory) {
    const HGDIOBJ Old = SelectObject(Memory, Section);
    if (BitBlt(Memory, 0, 0, Image.Width(), Image.Height(), Device, Left, Top,
               SRCCOPY | CAPTUREBLT)) {
      // GDI may batch the copy, so it is flushed before the section's memory is read directly.
      GdiFlush();
      const auto* Src = static_cast<const uint32_t*>(Bits);
      uint32_t* Dst = Image.Bits();
      for (size_t I = 0, N = size_t(Image.Width()) * size_t(Image.Height()); I < N; ++I)
        Dst[I] = Src[I] & 0x00FFFFFF;
    }
    // A bitmap should not be deleted while a device context has it selected, so the old one goes
    // back first.
    SelectObject(Memory, Old);
  }
  if (Memory) DeleteDC(Memory);
  if (Section) DeleteObject(Section);
}

}  // namespace platform::win32
