#pragma once
// The settings of TheZelmor: read once at start-up from "TheZelmor.ini"
// into one value, which the start-up hands to whoever needs it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/IniFile.h"
#include "platform/Options.h"

namespace thezelmor {

constexpr const char* SETTINGS_FILE_NAME = "TheZelmor.ini";
constexpr const char* SETTINGS_FOLDER_NAME = "TheZelmor";

constexpr const char* DEFAULT_PHONE_NUMBER = "5550690";
constexpr const char* DEFAULT_USER_NAME = "Neo";
constexpr int DEFAULT_USER_MODE = 1;
constexpr int DEFAULT_DATE_TIME_MODE = 0;
constexpr bool DEFAULT_SHOW_INTRO = true;
constexpr bool DEFAULT_SHOW_TITLE = true;
constexpr int DEFAULT_TINT_R = 80;
constexpr int DEFAULT_TINT_G = 248;
constexpr int DEFAULT_TINT_B = 7;
constexpr int DEFAULT_HIGHLIGHT_R = 230;
constexpr int DEFAULT_HIGHLIGHT_G = 253;
constexpr int DEFAULT_HIGHLIGHT_B = 157;
constexpr int DEFAULT_OVERALL_SPEED = 2400;
constexpr int DEFAULT_DENSITY = 4;
constexpr int DEFAULT_VARIANCE = 130;
constexpr int DEFAULT_SUSPEND_TIMEOUT = 0;
constexpr bool DEFAULT_USE_ESCAPE_LMB_EXIT = false;
constexpr bool DEFAULT_LOW_PRIORITY = false;

constexpr int OVERALL_SPEED_MIN = 400;
constexpr int OVERALL_SPEED_MAX = 4000;
constexpr int DENSITY_MIN = 1;
constexpr int DENSITY_MAX = 10;
constexpr int VARIANCE_MIN = 0;
constexpr int VARIANCE_MAX = 200;

// The command-line options: each is read in place of its settings key for
// one run. Speed and variability are the steps of the settings dialog's
// sliders, stored as the dialog stores them; their defaults are the steps
// that the loader's defaults show as.
inline constexpr platform::TOption OPTIONS[] = {
    {.Name = "density",
     .Help = "how many columns fall",
     .Section = "Settings",
     .Keys = {"Density"},
     .Min = DENSITY_MIN,
     .Max = DENSITY_MAX,
     .Default = DEFAULT_DENSITY},
    {.Name = "speed",
     .Help = "how fast the columns fall",
     .Section = "Settings",
     .Keys = {"OverallSpeed"},
     .Min = 0,
     .Max = 10,
     .Default = (OVERALL_SPEED_MAX - DEFAULT_OVERALL_SPEED) / 400,
     .Offset = OVERALL_SPEED_MAX,
     .Scale = -400},
    {.Name = "variance",
     .Help = "how much the columns' speeds differ",
     .Section = "Settings",
     .Keys = {"Variance"},
     .Min = 0,
     .Max = 10,
     .Default = DEFAULT_VARIANCE / 20,
     .Scale = 20},
    {.Name = "title",
     .Kind = platform::okBool,
     .Help = "show the title sequence",
     .Section = "Settings",
     .Keys = {"ShowTitle"},
     .Default = DEFAULT_SHOW_TITLE},
    {.Name = "intro",
     .Kind = platform::okBool,
     .Help = "show the trace program sequence",
     .Section = "Settings",
     .Keys = {"ShowIntro"},
     .Default = DEFAULT_SHOW_INTRO},
    {.Name = "code-colour",
     .Kind = platform::okColour,
     .Help = "colour of the rain",
     .Section = "Settings",
     .Keys = {"TintR", "TintG", "TintB"},
     .Default = DEFAULT_TINT_R << 16 | DEFAULT_TINT_G << 8 | DEFAULT_TINT_B},
    {.Name = "highlight-colour",
     .Kind = platform::okColour,
     .Help = "colour of the columns' heads",
     .Section = "Settings",
     .Keys = {"HighlightR", "HighlightG", "HighlightB"},
     .Default = DEFAULT_HIGHLIGHT_R << 16 | DEFAULT_HIGHLIGHT_G << 8 | DEFAULT_HIGHLIGHT_B},
    // Screen-saver daemons may pass their frame delay; the rain keeps its
    // own pace.
    {.Name = "delay",
     .Help = "a daemon's frame delay in microseconds, ignored",
     .Min = 0,
     .Max = 100000000},
};

// What "--help" prints.
std::string Usage();

// The settings as one value; a value made without reading holds the
// defaults.
struct TSettingsValues {
  std::string PhoneNumber = DEFAULT_PHONE_NUMBER;
  std::string UserName = DEFAULT_USER_NAME;
  // 0: the name "Neo"; 1: the logged-on user's name; anything else: UserName.
  int UserMode = DEFAULT_USER_MODE;
  // 0: the fixed date and time text; anything else: the current ones.
  int DateTimeMode = DEFAULT_DATE_TIME_MODE;
  bool ShowIntro = DEFAULT_SHOW_INTRO;
  bool ShowTitle = DEFAULT_SHOW_TITLE;
  int TintR = DEFAULT_TINT_R, TintG = DEFAULT_TINT_G, TintB = DEFAULT_TINT_B;
  int HighlightR = DEFAULT_HIGHLIGHT_R, HighlightG = DEFAULT_HIGHLIGHT_G,
      HighlightB = DEFAULT_HIGHLIGHT_B;
  int OverallSpeed = DEFAULT_OVERALL_SPEED;
  int Density = DEFAULT_DENSITY;
  // Density / 10, from 0.1 to 1.0.
  double DensityFraction = DEFAULT_DENSITY / 10.0;
  int Variance = DEFAULT_VARIANCE;
  // Minutes without activity before power save; 0 or less means never.
  int SuspendTimeout = DEFAULT_SUSPEND_TIMEOUT;
  bool UseEscapeLMBExit = DEFAULT_USE_ESCAPE_LMB_EXIT;
  bool LowPriority = DEFAULT_LOW_PRIORITY;
};

// Where the settings are read, and written by the settings dialog.
std::string SettingsFileName();

// The source of the values; a profile file in the program.
class TSettingsReader {
 public:
  virtual ~TSettingsReader() = default;
  virtual std::string ReadString(std::string_view Section, std::string_view Key,
                                 std::string_view Default) = 0;
  virtual int32_t ReadInteger(std::string_view Section, std::string_view Key, int32_t Default) = 0;
  virtual bool ReadBool(std::string_view Section, std::string_view Key, bool Default) = 0;
};

// Starts from every default, then reads the keys in order and clamps the
// ranged ones. A failure while reading keeps what was read before it.
TSettingsValues LoadSettings(TSettingsReader& Reader);
// Overrides are read in place of the file's values.
TSettingsValues LoadSettings(const std::string& FileName,
                             const platform::TIniOverrides& Overrides = {});
TSettingsValues LoadSettings();

}  // namespace thezelmor
