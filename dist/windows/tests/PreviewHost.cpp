// Stands in for the preview of Windows' screen-saver settings: a plain
// window with a child area, whose handle it prints (decimal, one line) for
// a saver started with "/p HANDLE" to draw into. Given "focus", it stands in
// for another program that takes the focus while a saver runs instead: a
// small window brought to the foreground. Either lives until it is closed
// or its process is ended.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

LRESULT CALLBACK HostProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  if (Message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(Window, Message, W, L);
}

// Runs the message loop until the window is closed.
int Loop() {
  MSG Message;
  while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
  }
  return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
  WNDCLASSW Class{};
  Class.lpfnWndProc = HostProc;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  Class.lpszClassName = L"PreviewHost";
  RegisterClassW(&Class);
  if (Argc > 1 && std::strcmp(Argv[1], "focus") == 0) {
    HWND Window = CreateWindowExW(0, L"PreviewHost", L"Focus taker", WS_OVERLAPPEDWINDOW, 100, 100,
                                  200, 120, nullptr, nullptr, Class.hInstance, nullptr);
    if (!Window) return 1;
    ShowWindow(Window, SW_SHOW);
    SetForegroundWindow(Window);
    return Loop();
  }
  // The area starts black, so that only what a saver draws lights it.
  WNDCLASSW Area = Class;
  Area.lpfnWndProc = DefWindowProcW;
  Area.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  Area.lpszClassName = L"PreviewArea";
  RegisterClassW(&Area);
  HWND Host = CreateWindowExW(0, L"PreviewHost", L"Preview host", WS_POPUP | WS_VISIBLE, 40, 40,
                              320, 240, nullptr, nullptr, Class.hInstance, nullptr);
  // The area the saver fills, inset as the settings page's monitor picture.
  HWND Preview = CreateWindowExW(0, L"PreviewArea", L"", WS_CHILD | WS_VISIBLE, 20, 20, 280, 200,
                                 Host, nullptr, Class.hInstance, nullptr);
  if (!Host || !Preview) return 1;
  std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(Preview)));
  std::fflush(stdout);
  return Loop();
}
