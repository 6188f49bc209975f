#pragma once
// What the settings dialog shows of the settings, what it reads back, and
// the file it writes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/IniFile.h"
#include "thezelmor/core/Settings.h"

namespace thezelmor {

// The ranges of the three track bars.
constexpr int SPEED_POSITION_MAX = 10;
constexpr int VARIANCE_POSITION_MAX = 10;
constexpr int DENSITY_POSITION_MIN = 1;
constexpr int DENSITY_POSITION_MAX = 10;

// The state of the dialog's controls.
struct TSettingsControls {
  bool CheckBox1 = true;                 // "Show The Zelmor title sequence"
  bool CheckBox2 = true;                 // "Show trace program sequence"
  std::string Edit1;                     // phone number
  std::string Edit2;                     // specified name
  int NameChoice = 1;                    // RadioButton1, 2 or 3 as 0, 1 or 2
  int DateChoice = 0;                    // RadioButton4 or 5 as 0 or 1
  std::array<int, 3> CodeColour{};       // red, green, blue
  std::array<int, 3> HighlightColour{};  // red, green, blue
  int TrackBar1 = 0;                     // scroll speed
  int TrackBar2 = 0;                     // variability
  int TrackBar3 = 1;                     // density step
  std::string Edit3;                     // "Suspend After", in minutes
  bool CheckBox3 = false;                // "Use Escape/LMB Exit"
  bool LowPriorityCheckbox = false;
};

// The controls filled from the settings; track-bar positions are kept in
// their ranges.
TSettingsControls ShowSettings(const TSettingsValues& Values);
// The controls after "Defaults".
TSettingsControls DefaultControls();
// "Suspend After" as a signed decimal whole number of 32 bits; nullopt when
// the text is none (empty, letters, a fraction, out of range).
std::optional<int32_t> ParseSuspendAfter(std::string_view Text);
// The settings the controls stand for; nullopt when "Suspend After" is no
// whole number.
std::optional<TSettingsValues> ReadBackSettings(const TSettingsControls& Controls);

// Sets the eighteen keys to Values, in their order, in the loaded file. A
// key whose stored text already reads as the text to write keeps its bytes,
// and every other line stays as it was. False when a value cannot be written
// (it would break a line).
bool SetSettingsKeys(platform::TMemIniFile& Ini, const TSettingsValues& Values);
// Reads the settings file at ReadPath (none there: an empty one), sets the
// keys and replaces the file at WritePath in one atomic step that keeps its
// owner, mode and text encoding. False when anything fails, an unreadable
// file included; the file is then as it was, and Failure (when given) says
// why to the user, naming the file at fault.
bool SaveSettingsFile(const std::string& ReadPath, const std::string& WritePath,
                      const TSettingsValues& Values, std::string* Failure = nullptr);

}  // namespace thezelmor
