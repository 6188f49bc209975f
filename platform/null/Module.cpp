// Module mode on the simulated machine: the named window is as large as the
// primary monitor and shows black; the end signals are caught as anywhere
// on POSIX and end the show from the message loop.
#include "platform/Module.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/null/NullState.h"

namespace platform {

namespace {

bool ParseWindowId(const std::string& Text, uint32_t& Id) {
  const bool Hex = Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X');
  const std::string Digits = Hex ? Text.substr(2) : Text;
  if (Digits.empty() ||
      Digits.find_first_not_of(Hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
    return false;
  errno = 0;
  const unsigned long long Value = std::strtoull(Digits.c_str(), nullptr, Hex ? 16 : 10);
  if (errno != 0 || Value == 0 || Value > UINT32_MAX) return false;
  Id = uint32_t(Value);
  return true;
}

bool InModule = false;
TRect ModuleRect;

// Written by the signal handler, read by the message loop.
int SignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const int SavedErrno = errno;
  const char Byte = 1;
  [[maybe_unused]] const auto Written = write(SignalPipe[1], &Byte, 1);
  errno = SavedErrno;
}

}  // namespace

void CatchEndSignals() {
  if (SignalPipe[0] >= 0 || pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction Action = {};
  Action.sa_handler = OnSignal;
  Action.sa_flags = SA_RESTART;
  sigemptyset(&Action.sa_mask);
  for (int Signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(Signal, &Action, nullptr);
}

TModuleRequest ParseModuleArgs(const std::vector<std::string>& Args, const char* EnvWindow,
                               bool NoSwitch) {
  TModuleRequest R;
  std::string Named;
  bool HaveNamed = false;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (A == "-root" || A == "--root") {
      R.Module = R.Root = true;
    } else if (A == "-window-id" || A == "--window-id") {
      R.Module = HaveNamed = true;
      if (I + 1 < Args.size()) Named = Args[++I];
    } else if (A.rfind("--window-id=", 0) == 0) {
      R.Module = HaveNamed = true;
      Named = A.substr(12);
    }
  }
  if (!R.Module && NoSwitch && EnvWindow && *EnvWindow) R.Module = true;
  if (!R.Module) return R;
  if (!HaveNamed && EnvWindow && *EnvWindow) {
    HaveNamed = true;
    Named = EnvWindow;
  }
  if (!HaveNamed) return R;
  R.Root = false;
  if (!ParseWindowId(Named, R.WindowId)) R.Error = "not a window id: \"" + Named + "\"";
  return R;
}

void EnterModuleMode(const TModuleRequest& Request, const char* ProgramName) {
  if (!Request.Error.empty()) {
    std::fprintf(stderr, "%s: %s\n", ProgramName, Request.Error.c_str());
    std::exit(1);
  }
  const TRect Primary = PrimaryScreenRect();
  ModuleRect = {0, 0, Primary.Width(), Primary.Height()};
  InModule = true;
  CatchEndSignals();
}

bool InModuleMode() {
  return InModule;
}

TRect ModuleWindowRect() {
  return InModule ? ModuleRect : TRect{};
}

TBitmap32 GrabModuleWindow() {
  return TBitmap32(ModuleWindowRect().Width(), ModuleWindowRect().Height());
}

void UseSettingsOwner(const std::vector<std::string>&) {}

bool NoSwitchOpensSettings() {
  return false;
}

// A signal ends the show as a key would in run mode: the main form closes,
// then the message loop ends.
bool null::TakeEndSignal() {
  if (!InModule || SignalPipe[0] < 0) return false;
  char Bytes[16];
  bool Came = false;
  while (read(SignalPipe[0], Bytes, sizeof Bytes) > 0) Came = true;
  if (!Came) return false;
  if (TForm* Form = MainForm()) Form->Close();
  if (TApplication* App = TApplication::Instance()) App->Terminate(0);
  return true;
}

}  // namespace platform
