#include "platform/Module.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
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

bool ParseHandle(const std::string& Text, uint32_t& Id) {
  const bool Hex = Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X');
  const std::string Digits = Hex ? Text.substr(2) : Text;
  if (Digits.empty() || Digits.size() > 10 ||
      Digits.find_first_not_of(Hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
    return false;
  const unsigned long long Value = std::strtoull(Digits.c_str(), nullptr, Hex ? 16 : 10);
  if (Value == 0 || Value > UINT32_MAX) return false;
  Id = uint32_t(Value);
  return true;
}

bool IsPreviewSwitch(const std::string& Arg) {
  return Arg == "/p" || Arg == "/P" || Arg == "-p" || Arg == "-P";
}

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

bool IsSettingsSwitch(const std::string& Arg) {
  return Arg == "/c" || Arg == "/C";
}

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

TModuleRequest ParseModuleArgs(const std::vector<std::string>& Args, const char*, bool) {
  // The daemon's variable has no meaning here: the preview's window comes
  // only as the switch's argument.
  TModuleRequest R;
  std::string Named;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (IsPreviewSwitch(A)) {
      R.Module = true;
      Named = I + 1 < Args.size() ? Args[++I] : "";
    } else if (A.size() > 3 && IsPreviewSwitch(A.substr(0, 2)) && A[2] == ':') {
      R.Module = true;
      Named = A.substr(3);
    }
  }
  if (R.Module && !ParseHandle(Named, R.WindowId))
    R.Error = "not a window handle: \"" + Named + "\"";
  return R;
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

void UseSettingsOwner(const std::vector<std::string>& Others) {
  SettingsOwnerWindow = nullptr;
  if (Others.empty()) return;
  const std::string& First = Others.front();
  std::string Named;
  if (IsSettingsSwitch(First) && Others.size() > 1)
    Named = Others[1];
  else if (First.size() > 3 && IsSettingsSwitch(First.substr(0, 2)) && First[2] == ':')
    Named = First.substr(3);
  uint32_t Id = 0;
  if (!ParseHandle(Named, Id)) return;
  const HWND Owner = reinterpret_cast<HWND>(uintptr_t(Id));
  if (IsWindow(Owner)) SettingsOwnerWindow = Owner;
}

// Explorer's "Configure" on a saver file starts it without a switch.
bool NoSwitchOpensSettings() {
  return true;
}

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
