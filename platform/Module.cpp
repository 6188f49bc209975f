// How a saver is asked for its show, its preview or its settings: the
// switches of each system's convention, read the same way everywhere.
#include "platform/Module.h"

#include <charconv>

#include "platform/Backend.h"

namespace platform {

namespace {

bool IsSwitch(std::string_view Arg, char Letter) {
  return Arg.size() == 2 && (Arg[0] == '/' || Arg[0] == '-') && (Arg[1] | 0x20) == Letter;
}

// "/x HANDLE" or "/x:HANDLE" at Args[I] (also with a dash or a capital):
// true and the handle's text in Named, stepping I past it.
bool TakeHandleSwitch(const std::vector<std::string>& Args, size_t& I, char Letter,
                      std::string& Named) {
  const std::string& A = Args[I];
  if (IsSwitch(A, Letter)) {
    Named = I + 1 < Args.size() ? Args[++I] : "";
    return true;
  }
  if (A.size() > 3 && IsSwitch(std::string_view(A).substr(0, 2), Letter) && A[2] == ':') {
    Named = A.substr(3);
    return true;
  }
  return false;
}

// Windows' settings page asks for a preview with "/p HANDLE"; nothing else
// names a window there.
TModuleRequest ParsePreviewArgs(const std::vector<std::string>& Args) {
  TModuleRequest R;
  std::string Named;
  for (size_t I = 0; I < Args.size(); ++I)
    if (TakeHandleSwitch(Args, I, 'p', Named)) R.Module = true;
  if (R.Module && !ParseWindowId(Named, R.WindowId))
    R.Error = "not a window handle: \"" + Named + "\"";
  return R;
}

TModuleRequest ParseDaemonArgs(const std::vector<std::string>& Args, const char* EnvWindow,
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
  const bool InVariable = EnvWindow && *EnvWindow;
  if (!R.Module && NoSwitch && InVariable) R.Module = true;
  if (!R.Module) return R;
  if (!HaveNamed && InVariable) {
    HaveNamed = true;
    Named = EnvWindow;
  }
  if (!HaveNamed) return R;
  R.Root = false;
  if (!ParseWindowId(Named, R.WindowId)) R.Error = "not a window id: \"" + Named + "\"";
  return R;
}

}  // namespace

bool ParseWindowId(std::string_view Text, uint32_t& Id) {
  const bool Hex = Text.size() > 2 && Text[0] == '0' && (Text[1] | 0x20) == 'x';
  const std::string_view Digits = Hex ? Text.substr(2) : Text;
  uint32_t Value = 0;
  const auto [End, Error] =
      std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value, Hex ? 16 : 10);
  if (Digits.empty() || Error != std::errc() || End != Digits.data() + Digits.size() || Value == 0)
    return false;
  Id = Value;
  return true;
}

TModuleRequest ParseModuleArgs(const std::vector<std::string>& Args, const char* EnvWindow,
                               bool NoSwitch) {
  if (backend::SaverConventions().SettingsPageSwitches) return ParsePreviewArgs(Args);
  return ParseDaemonArgs(Args, EnvWindow, NoSwitch);
}

void UseSettingsOwner(const std::vector<std::string>& Others) {
  if (!backend::SaverConventions().SettingsPageSwitches) return;
  std::string Named;
  size_t First = 0;
  uint32_t Id = 0;
  if (Others.empty() || !TakeHandleSwitch(Others, First, 'c', Named) || !ParseWindowId(Named, Id))
    Id = 0;
  backend::SetSettingsOwner(Id);
}

bool NoSwitchOpensSettings() {
  return backend::SaverConventions().SettingsPageSwitches;
}

}  // namespace platform
