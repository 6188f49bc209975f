// Stands in for another program that takes the focus while a saver runs: it
// shows a small window and brings it to the foreground, and lives until it
// is closed or its process is ended.
#include <windows.h>

namespace {

LRESULT CALLBACK TakerProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  if (Message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(Window, Message, W, L);
}

}  // namespace

int main() {
  WNDCLASSW Class{};
  Class.lpfnWndProc = TakerProc;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  Class.lpszClassName = L"FocusTaker";
  RegisterClassW(&Class);
  HWND Window = CreateWindowExW(0, L"FocusTaker", L"Focus taker", WS_OVERLAPPEDWINDOW, 100, 100,
                                200, 120, nullptr, nullptr, Class.hInstance, nullptr);
  if (!Window) return 1;
  ShowWindow(Window, SW_SHOW);
  SetForegroundWindow(Window);
  MSG Message;
  while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
  }
  return 0;
}
