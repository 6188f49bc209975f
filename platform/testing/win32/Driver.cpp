// The driver on Windows: the messages the system would post for the user's
// keys, characters and clicks, posted to the control's window and handled
// as a message loop handles them. A dialog whose own modal loop runs takes
// its messages through the dialog manager first, as that loop does, so
// that access keys reach their buttons.
#include "platform/testing/Driver.h"

#include <cstring>
#include <map>
#include <string>

#include "platform/win32/ControlsImpl.h"
#include "platform/win32/Win32.h"

namespace platform::testing {
namespace {

using win32::ControlOf;
using win32::HandleOf;

// Holds the given keys down, as far as the program can tell, while it lives.
class THeldKeys {
 public:
  explicit THeldKeys(TShiftState Shift) {
    GetKeyboardState(FSaved);
    BYTE Keys[256];
    GetKeyboardState(Keys);
    if (Shift.Shift) Keys[VK_SHIFT] = Keys[VK_LSHIFT] = 0x80;
    if (Shift.Ctrl) Keys[VK_CONTROL] = Keys[VK_LCONTROL] = 0x80;
    if (Shift.Alt) Keys[VK_MENU] = Keys[VK_LMENU] = 0x80;
    SetKeyboardState(Keys);
  }
  ~THeldKeys() { SetKeyboardState(FSaved); }
  THeldKeys(const THeldKeys&) = delete;
  THeldKeys& operator=(const THeldKeys&) = delete;

 private:
  BYTE FSaved[256];
};

// The message's key data: a repeat count of one, the scan code, whether
// Alt is down, and for a release that the key was down before.
LPARAM KeyData(int Key, bool Alt, bool Release) {
  LPARAM Data = 1 | LPARAM(MapVirtualKeyW(UINT(Key), MAPVK_VK_TO_VSC) & 0xFF) << 16;
  if (Alt) Data |= LPARAM(1) << 29;
  if (Release) Data |= LPARAM(3) << 30;
  return Data;
}

void PostKey(HWND Target, int Key, TShiftState Shift) {
  const THeldKeys Held(Shift);
  // Alt turns key messages into the system's, which make access keys.
  const UINT Down = Shift.Alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
  const UINT Up = Shift.Alt ? WM_SYSKEYUP : WM_KEYUP;
  if (Shift.Alt) PostMessageW(Target, WM_SYSKEYDOWN, VK_MENU, KeyData(VK_MENU, true, false));
  PostMessageW(Target, Down, WPARAM(Key), KeyData(Key, Shift.Alt, false));
  PostMessageW(Target, Up, WPARAM(Key), KeyData(Key, Shift.Alt, true));
  if (Shift.Alt) PostMessageW(Target, WM_KEYUP, VK_MENU, KeyData(VK_MENU, false, true));
  PumpMessages();
}

void TakeFocus(TControl& Control) {
  const HWND Root = GetAncestor(HandleOf(Control), GA_ROOT);
  if (GetActiveWindow() != Root) SetActiveWindow(Root);
  if (!Control.Focused()) Control.SetFocus();
  PumpMessages();
}

// The dialog a message goes to while its own modal loop runs; null for any
// other message.
HWND ModalDialogOf(const MSG& Message) {
  if (!Message.hwnd) return nullptr;
  const HWND Root = GetAncestor(Message.hwnd, GA_ROOT);
  const auto* Dialog = dynamic_cast<const TDialog*>(ControlOf(Root));
  return Dialog && Dialog->Impl().InModalLoop ? Root : nullptr;
}

struct TPending {
  TDialog* Dialog;
  std::function<void()> Action;
};
std::map<UINT_PTR, TPending>& Pending() {
  static std::map<UINT_PTR, TPending> Timers;
  return Timers;
}

void CALLBACK CheckModal(HWND, UINT, UINT_PTR Id, DWORD) {
  const auto Found = Pending().find(Id);
  if (Found == Pending().end() || !Found->second.Dialog->Impl().InModalLoop) return;
  KillTimer(nullptr, Id);
  const std::function<void()> Action = std::move(Found->second.Action);
  Pending().erase(Found);
  Action();
}

}  // namespace

void PressKey(TControl& Focus, int Key, TShiftState Shift) {
  TakeFocus(Focus);
  const HWND Target = GetFocus();
  PostKey(Target ? Target : HandleOf(Focus), Key, Shift);
}

void PressKey(TDialog& Dialog, int Key, TShiftState Shift) {
  const HWND Window = HandleOf(Dialog);
  if (GetActiveWindow() != Window) SetActiveWindow(Window);
  PumpMessages();
  const HWND Focus = GetFocus();
  PostKey(Focus && IsChild(Window, Focus) ? Focus : Window, Key, Shift);
}

void TypeText(TControl& Control, std::string_view Utf8) {
  TakeFocus(Control);
  const HWND Target = GetFocus() ? GetFocus() : HandleOf(Control);
  // A character beyond the plane comes as two messages, one for each half
  // of its pair.
  for (const wchar_t Unit : win32::WidenUtf8(Utf8)) PostMessageW(Target, WM_CHAR, Unit, 1);
  PumpMessages();
}

void SetClipboardText(std::string_view Utf8) {
  const std::wstring Text = win32::WidenUtf8(Utf8);
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  const size_t Size = (Text.size() + 1) * sizeof(wchar_t);
  if (const HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Size)) {
    memcpy(GlobalLock(Memory), Text.c_str(), Size);
    GlobalUnlock(Memory);
    SetClipboardData(CF_UNICODETEXT, Memory);
  }
  CloseClipboard();
}

void Click(TControl& Control) {
  RECT Client;
  GetClientRect(HandleOf(Control), &Client);
  ClickAt(Control, Client.right / 2, Client.bottom / 2);
}

void ClickAt(TControl& Control, int X, int Y) {
  const HWND Window = HandleOf(Control);
  const HWND Root = GetAncestor(Window, GA_ROOT);
  if (GetActiveWindow() != Root) SetActiveWindow(Root);
  PostMessageW(Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
  PostMessageW(Window, WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
  PumpMessages();
}

TControl* Focused(TDialog& Dialog) {
  const HWND Window = HandleOf(Dialog);
  for (HWND W = GetFocus(); W && W != Window && IsChild(Window, W); W = GetParent(W))
    if (TControl* Control = ControlOf(W)) return Control;
  return nullptr;
}

void PumpMessages() {
  for (int Round = 0; Round < 3; ++Round) {
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
      if (const HWND Modal = ModalDialogOf(Message); Modal && IsDialogMessageW(Modal, &Message))
        continue;
      TranslateMessage(&Message);
      DispatchMessageW(&Message);
    }
  }
}

void WhenModal(TDialog& Dialog, std::function<void()> Action) {
  const UINT_PTR Id = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, CheckModal);
  Pending()[Id] = {&Dialog, std::move(Action)};
}

TBitmap32 ShownImage(TControl& Control) {
  const HWND Window = HandleOf(Control);
  RedrawWindow(Window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  PumpMessages();
  RECT Client;
  GetClientRect(Window, &Client);
  TBitmap32 Result(Client.right, Client.bottom);
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = Client.right;
  Info.bmiHeader.biHeight = -Client.bottom;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  void* Bits = nullptr;
  const HBITMAP Section = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  const HDC Memory = CreateCompatibleDC(nullptr);
  const HGDIOBJ Old = SelectObject(Memory, Section);
  const HDC Screen = GetDC(Window);
  BitBlt(Memory, 0, 0, Client.right, Client.bottom, Screen, 0, 0, SRCCOPY);
  ReleaseDC(Window, Screen);
  GdiFlush();
  const auto* Pixels = static_cast<const uint32_t*>(Bits);
  for (int Y = 0; Y < Client.bottom; ++Y)
    for (int X = 0; X < Client.right; ++X)
      Result.SetPixel(X, Y, Pixels[Y * Client.right + X] & 0xFFFFFF);
  SelectObject(Memory, Old);
  DeleteDC(Memory);
  DeleteObject(Section);
  return Result;
}

}  // namespace platform::testing
