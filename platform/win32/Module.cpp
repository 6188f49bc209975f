#include "platform/Module.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/Form.h"
#include "platform/win32/WindowSystem.h"

// On Windows a module is the preview on the screen-saver settings page,
// which starts the saver with "/p HWND" (or "/p:HWND") and shows it in that
// window.

namespace platform {

namespace {

// How often the preview's window is looked at: whether it is still there,
// and its size.
constexpr UINT POLL_MS = 100;

struct TModuleHost {
  HWND Parent = nullptr;
  // The parent's client area on the screen.
  RECT Area{};
  // The module's windows are pop-ups over the parent rather than children.
  bool Overlay = false;
  UINT_PTR Poll = 0;
};

TModuleHost* Host = nullptr;
HWND SettingsOwnerWindow = nullptr;

[[noreturn]] void Fail(const char* ProgramName, const std::string& Text) {
  std::fprintf(stderr, "%s: %s\n", ProgramName, Text.c_str());
  std::exit(1);
}

bool OwnedByThisProcess(HWND Window) {
  DWORD Process = 0;
  GetWindowThreadProcessId(Window, &Process);
  return Process == GetCurrentProcessId();
}

// Wine's display driver draws nothing into a child whose top-level window
// belongs to another process.
bool CanDrawIntoForeignChild() {
  const HMODULE Ntdll = GetModuleHandleW(L"ntdll.dll");
  return !(Ntdll && GetProcAddress(Ntdll, "wine_get_version"));
}

RECT ScreenArea(HWND Window) {
  RECT R{};
  GetClientRect(Window, &R);
  MapWindowPoints(Window, nullptr, reinterpret_cast<POINT*>(&R), 2);
  return R;
}

// Where a module window goes: in the parent's client coordinates for a
// child, on the screen for a pop-up.
RECT ModuleBounds() {
  if (Host->Overlay) return Host->Area;
  return {0, 0, Host->Area.right - Host->Area.left, Host->Area.bottom - Host->Area.top};
}

bool IsModuleWindow(HWND Window) {
  if (!OwnedByThisProcess(Window)) return false;
  return Host->Overlay ? GetWindow(Window, GW_OWNER) == GetAncestor(Host->Parent, GA_ROOT)
                       : GetParent(Window) == Host->Parent;
}

BOOL CALLBACK FitModuleWindow(HWND Window, LPARAM) {
  if (!IsModuleWindow(Window)) return TRUE;
  const RECT R = ModuleBounds();
  SetWindowPos(Window, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// Ends the show as a key would in run mode: the main form closes, then the
// message loop ends. The poll asks again while the process lives, so an end
// that finds nothing listening yet still comes through.
void EndShow() {
  if (TForm* Form = MainForm()) Form->Close();
  if (TApplication* App = TApplication::Instance()) App->Terminate(0);
}

void CALLBACK PollParent(HWND, UINT, UINT_PTR, DWORD) {
  if (!Host) return;
  if (!IsWindow(Host->Parent)) return EndShow();
  const RECT Area = ScreenArea(Host->Parent);
  if (EqualRect(&Area, &Host->Area)) return;
  Host->Area = Area;
  if (Host->Overlay)
    EnumThreadWindows(GetCurrentThreadId(), FitModuleWindow, 0);
  else
    EnumChildWindows(Host->Parent, FitModuleWindow, 0);
}

}  // namespace

void CatchEndSignals() {
  // Windows sends a preview no terminating signal: the settings page ends it
  // by destroying the preview's window, which the module's poll sees. There
  // is nothing to catch beforehand.
}

void EnterModuleMode(const TModuleRequest& Request, const char* ProgramName) {
  if (!Request.Error.empty()) Fail(ProgramName, Request.Error);
  const HWND Parent = reinterpret_cast<HWND>(uintptr_t(Request.WindowId));
  if (!IsWindow(Parent)) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "no such window: %u", unsigned(Request.WindowId));
    Fail(ProgramName, Text);
  }
  Host = new TModuleHost;
  Host->Parent = Parent;
  Host->Area = ScreenArea(Parent);
  Host->Overlay = !OwnedByThisProcess(Parent) && !CanDrawIntoForeignChild();
  Host->Poll = SetTimer(nullptr, 0, POLL_MS, PollParent);
}

namespace backend {

// Explorer's "Configure" on a saver file starts it without a switch, and the
// settings page names its windows after "/p" and "/c".
TSaverConventions SaverConventions() {
  return {true, nullptr};
}

void SetSettingsOwner(uint32_t Id) {
  const HWND Owner = reinterpret_cast<HWND>(uintptr_t(Id));
  SettingsOwnerWindow = Id && IsWindow(Owner) ? Owner : nullptr;
}

}  // namespace backend

bool InModuleMode() {
  return Host != nullptr;
}

TRect ModuleWindowRect() {
  if (!Host) return {};
  RECT R;
  if (!GetClientRect(Host->Parent, &R)) return {};
  return {0, 0, int(R.right), int(R.bottom)};
}

TBitmap32 GrabModuleWindow() {
  const TRect Area = ModuleWindowRect();
  TBitmap32 Result(Area.Width(), Area.Height());
  if (Result.Empty()) return Result;
  const HDC Device = GetDC(Host->Parent);
  if (!Device) return Result;
  win32::CopyFromDevice(Device, 0, 0, Result);
  ReleaseDC(Host->Parent, Device);
  return Result;
}

namespace win32 {

HWND SettingsOwner() {
  return SettingsOwnerWindow && IsWindow(SettingsOwnerWindow) ? SettingsOwnerWindow : nullptr;
}

HWND ModuleParent() {
  return Host ? Host->Parent : nullptr;
}

HWND CreateModuleWindow(DWORD Style, TWindowHandler* Handler) {
  if (!Host) return nullptr;
  const RECT R = ModuleBounds();
  if (!Host->Overlay) return CreatePlatformWindow(Style | WS_CHILD, 0, R, Host->Parent, Handler);
  return CreatePlatformWindow(Style | WS_POPUP, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, R,
                              GetAncestor(Host->Parent, GA_ROOT), Handler);
}

void LeaveModuleMode() {
  if (!Host) return;
  KillTimer(nullptr, Host->Poll);
  delete Host;
  Host = nullptr;
}

}  // namespace win32

}  // namespace platform
