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
  RECT Client{};
  UINT_PTR Poll = 0;
};

TModuleHost* Host = nullptr;

[[noreturn]] void Fail(const char* ProgramName, const std::string& Text) {
  std::fprintf(stderr, "%s: %s\n", ProgramName, Text.c_str());
  std::exit(1);
}

BOOL CALLBACK FitChild(HWND Child, LPARAM) {
  DWORD Process = 0;
  GetWindowThreadProcessId(Child, &Process);
  if (Process == GetCurrentProcessId() && GetParent(Child) == Host->Parent)
    SetWindowPos(Child, nullptr, 0, 0, Host->Client.right, Host->Client.bottom,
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
  RECT Client;
  GetClientRect(Host->Parent, &Client);
  if (EqualRect(&Client, &Host->Client)) return;
  Host->Client = Client;
  EnumChildWindows(Host->Parent, FitChild, 0);
}

}  // namespace

void CatchEndSignals() {
  // Windows sends a preview no terminating signal: the settings page ends it
  // by destroying the preview's window, which the module's poll sees. There
  // is nothing to catch beforehand.
}

TModuleRequest ParseModuleArgs(const std::vector<std::string>& Args, const char*) {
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
  GetClientRect(Parent, &Host->Client);
  Host->Poll = SetTimer(nullptr, 0, POLL_MS, PollParent);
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

HWND ModuleParent() {
  return Host ? Host->Parent : nullptr;
}

void LeaveModuleMode() {
  if (!Host) return;
  KillTimer(nullptr, Host->Poll);
  delete Host;
  Host = nullptr;
}

}  // namespace win32

}  // namespace platform
