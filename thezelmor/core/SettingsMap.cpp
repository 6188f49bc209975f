#include "thezelmor/core/SettingsMap.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "thezelmor/core/Settings.h"

namespace thezelmor {

namespace {

constexpr const char* SETTINGS = "Settings";
constexpr const char* POWER_SAVE = "PowerSave";

int SpeedFromPosition(int Position) {
  return OVERALL_SPEED_MAX - 400 * Position;
}

}  // namespace

TSettingsControls ShowSettings(const TSettingsValues& V) {
  TSettingsControls C;
  C.CheckBox1 = V.ShowTitle;
  C.CheckBox2 = V.ShowIntro;
  C.Edit1 = V.PhoneNumber;
  C.Edit2 = V.UserName;
  C.NameChoice = V.UserMode == 0 ? 0 : V.UserMode == 1 ? 1 : 2;
  C.DateChoice = V.DateTimeMode == 0 ? 0 : 1;
  C.CodeColour = {V.TintR, V.TintG, V.TintB};
  C.HighlightColour = {V.HighlightR, V.HighlightG, V.HighlightB};
  C.TrackBar1 = std::clamp((OVERALL_SPEED_MAX - V.OverallSpeed) / 400, 0, SPEED_POSITION_MAX);
  C.TrackBar2 = std::clamp(V.Variance / 20, 0, VARIANCE_POSITION_MAX);
  // Rounded, so that a step stored as a tenth comes back as the same step.
  C.TrackBar3 = std::clamp(int(std::lround(V.DensityFraction * 10)), DENSITY_POSITION_MIN,
                           DENSITY_POSITION_MAX);
  C.Edit3 = std::to_string(V.SuspendTimeout);
  C.CheckBox3 = V.UseEscapeLMBExit;
  C.LowPriorityCheckbox = V.LowPriority;
  return C;
}

TSettingsControls DefaultControls() {
  TSettingsControls C;
  C.CheckBox1 = true;
  C.CheckBox2 = true;
  C.Edit1 = DEFAULT_PHONE_NUMBER;
  C.Edit2 = DEFAULT_USER_NAME;
  C.NameChoice = 1;
  C.DateChoice = 0;
  C.CodeColour = {DEFAULT_TINT_R, DEFAULT_TINT_G, DEFAULT_TINT_B};
  C.HighlightColour = {DEFAULT_HIGHLIGHT_R, DEFAULT_HIGHLIGHT_G, DEFAULT_HIGHLIGHT_B};
  C.TrackBar1 = 7;
  C.TrackBar2 = 5;
  C.TrackBar3 = 4;
  // Not assigned from a literal: GCC 12 at -O3 reports a false overlap there.
  C.Edit3 = std::to_string(DEFAULT_SUSPEND_TIMEOUT);
  C.CheckBox3 = false;
  C.LowPriorityCheckbox = false;
  return C;
}

std::optional<int32_t> ParseSuspendAfter(std::string_view Text) {
  if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
  if (Text.empty() || Text.front() == '+') return std::nullopt;
  int32_t Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Error != std::errc() || End != Text.data() + Text.size()) return std::nullopt;
  return Value;
}

std::optional<TSettingsValues> ReadBackSettings(const TSettingsControls& C) {
  const std::optional<int32_t> Suspend = ParseSuspendAfter(C.Edit3);
  if (!Suspend) return std::nullopt;
  TSettingsValues V;
  V.ShowTitle = C.CheckBox1;
  V.ShowIntro = C.CheckBox2;
  V.PhoneNumber = C.Edit1;
  V.UserMode = C.NameChoice;
  V.DateTimeMode = C.DateChoice;
  V.UserName = C.Edit2;
  V.TintR = C.CodeColour[0];
  V.TintG = C.CodeColour[1];
  V.TintB = C.CodeColour[2];
  V.HighlightR = C.HighlightColour[0];
  V.HighlightG = C.HighlightColour[1];
  V.HighlightB = C.HighlightColour[2];
  V.OverallSpeed = SpeedFromPosition(C.TrackBar1);
  V.Density = C.TrackBar3;
  V.DensityFraction = C.TrackBar3 / 10.0;
  V.Variance = 20 * C.TrackBar2;
  V.SuspendTimeout = *Suspend;
  V.UseEscapeLMBExit = C.CheckBox3;
  V.LowPriority = C.LowPriorityCheckbox;
  return V;
}

bool SetSettingsKeys(platform::TMemIniFile& Ini, const TSettingsValues& V) {
  auto Text = [](bool B) { return std::string(B ? "1" : "0"); };
  const std::pair<const char*, std::string> Keys[] = {
      {"PhoneNumber", V.PhoneNumber},
      {"UserName", V.UserName},
      {"UserMode", std::to_string(V.UserMode)},
      {"ShowIntro", Text(V.ShowIntro)},
      {"ShowTitle", Text(V.ShowTitle)},
      {"DateTimeMode", std::to_string(V.DateTimeMode)},
      {"TintR", std::to_string(V.TintR)},
      {"TintG", std::to_string(V.TintG)},
      {"TintB", std::to_string(V.TintB)},
      {"HighlightR", std::to_string(V.HighlightR)},
      {"HighlightG", std::to_string(V.HighlightG)},
      {"HighlightB", std::to_string(V.HighlightB)},
      {"OverallSpeed", std::to_string(V.OverallSpeed)},
      {"Density", std::to_string(V.Density)},
      {"Variance", std::to_string(V.Variance)},
      {"SuspendTimeout", std::to_string(V.SuspendTimeout)},
      {"UseEscapeLMBExit", Text(V.UseEscapeLMBExit)},
      {"LowPriority", Text(V.LowPriority)},
  };
  for (size_t I = 0; I < std::size(Keys); ++I) {
    const auto& [Key, Value] = Keys[I];
    const char* Section = I < 15 ? SETTINGS : POWER_SAVE;
    // A key that reads as Value already stays as it stands: written anew it
    // could read otherwise (quotes or blanks around a quoted value) or lose
    // the part of a long value that is never read.
    if (Ini.ValueExists(Section, Key) && Ini.ReadString(Section, Key, "") == Value) continue;
    // A value holding a line break would add lines of its own.
    if (!Ini.WriteString(Section, Key, Value)) return false;
  }
  return true;
}

bool SaveSettingsFile(const std::string& ReadPath, const std::string& WritePath,
                      const TSettingsValues& Values, std::string* Failure) {
  platform::TMemIniFile Ini(ReadPath);
  // A file that cannot be read is named as it is, not as the file it would
  // have been saved to.
  platform::TIniError Error = Ini.Error();
  if (Ini.State() != platform::TIniFileState::Unreadable) {
    if (WritePath != ReadPath) Ini.Rename(WritePath);
    // A refused value or a folder that cannot be made fails as a write.
    Error = platform::ieWriteFailed;
    if (SetSettingsKeys(Ini, Values) && platform::EnsureFolderFor(WritePath))
      Error = Ini.UpdateFile() ? platform::ieNone : Ini.Error();
  }
  if (Error != platform::ieNone && Failure)
    *Failure = platform::IniErrorText(Error, Ini.FileName());
  return Error == platform::ieNone;
}

}  // namespace thezelmor
