#pragma once
// The settings of Zelmor as read from its settings file, where that file
// lives, and the parameters the scenes derive from the settings and the
// surface size.
#include <array>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/Options.h"
#include "zelmor/core/Global.h"

namespace zelmor {

// Keys and defaults of the settings file.
constexpr const char* DEFAULT_FALLING_TEXT =
    "____________________________Z_E_L_M_O_R___________________________";
inline const std::array<std::string, 4> DEFAULT_LETTER_LINES = {
    "Wake up Neo...", "The zelmor has you...", "Follow the white rabbit.", "Knock, knock, Neo."};
constexpr const char* DEFAULT_PHONE_NUMBER = "5558462871";

struct TZelmorSettings {
  int Resolution = 1;
  bool ShowFPS = false;
  bool PhoneSequenceEnabled = true;
  bool TrinityTextEnabled = true;
  int CharacterDensity = 24;
  int CharacterDensityDelta = 2;
  int FallingSpeed = 50;
  int FallingSpeedDelta = 2;
  int FallingCodeDuration = 180;
  int FallingCodeDurationDelta = 2;
  int ChangingWindowFrequency = 30;
  std::string FallingText = DEFAULT_FALLING_TEXT;
  std::vector<std::string> Lines;
  int WritingSpeed = 70;
  int FindingNumberSpeed = 50;
  std::string PhoneNumber = DEFAULT_PHONE_NUMBER;
};

// Where the settings file is read, and where the dialog writes when that is
// another place (empty: the same file). The entry fixes both at start.
struct TSettingsPath {
  std::string CfgFile;
  std::string CfgWriteFile;
};

// The resolution table: index 1 and any unknown index mean the screen's size.
struct TSurfaceSize {
  int Width;
  int Height;
  bool operator==(const TSurfaceSize&) const = default;
};
// The index that means the screen's own size.
constexpr int NATIVE_RESOLUTION = 1;
constexpr std::array<TSurfaceSize, 9> RESOLUTIONS = {{{800, 600},
                                                      {1024, 768},
                                                      {1152, 864},
                                                      {1280, 1024},
                                                      {1600, 1200},
                                                      {1280, 800},
                                                      {1440, 900},
                                                      {1680, 1050},
                                                      {1920, 1200}}};
// The surface for a resolution index on a screen of the given size. A screen
// whose grid would not fit the limits gets the screen's size divided by the
// smallest whole factor that brings it within them.
TSurfaceSize SurfaceSizeFor(int Resolution, int ScreenWidth, int ScreenHeight);
// The surface for a window that shows the saver in a part of the screen (a
// settings page's preview, a daemon's window): the chosen resolution while
// the window is as large as it, otherwise the window's own size, as for the
// screen's own resolution. Squeezed into a small window a larger surface
// leaves the glyphs mere specks.
TSurfaceSize WindowSurfaceSizeFor(int Resolution, int WindowWidth, int WindowHeight);

// The parameters of the rain and the phone trace for one surface size. The
// defaults are those of the default settings on a 1024 x 768 surface.
struct TDerivedParameters {
  int ZELMOR_WIDTH = 85;
  int ZELMOR_HEIGHT = 48;
  int NB_NEW_GLYPH = 50;
  int NB_ROW_MAX = 250;
  int NB_SHORT_ROW = 50;
  int PHONE_WIDTH = 51;
  int PHONE_HEIGHT = 38;
  int NbRowMini = 22;
  int NbRowRand = 4;
  int CodeIntervalMini = 48;
  int CodeIntervalRand = 4;
  int NbIterationMini = 178;
  int NbIterationRand = 2;
  int ChangingWindowFrequency = 30;
  std::string FallingEndText = DEFAULT_FALLING_TEXT;

  bool operator==(const TDerivedParameters&) const = default;
};

// The command-line options: each is read in place of its settings key for
// one run. The ranges are those of the configuration dialog.
inline constexpr platform::TOption OPTIONS[] = {
    {.Name = "speed",
     .Help = "how fast the rain falls",
     .Section = "Code",
     .Keys = {"FallingSpeed"},
     .Min = 42,
     .Max = 58,
     .Default = 50},
    {.Name = "density",
     .Help = "how many rows fall at a time",
     .Section = "Code",
     .Keys = {"CharacterDensity"},
     .Min = 14,
     .Max = 46,
     .Default = 24},
    {.Name = "duration",
     .Help = "seconds one rain lasts",
     .Section = "Code",
     .Keys = {"FallingCodeDuration"},
     .Min = 60,
     .Max = 300,
     .Default = 180},
    {.Name = "pauses",
     .Help = "how often the rain pauses or opens a frame",
     .Section = "Code",
     .Keys = {"ChangingWindowFrequency"},
     .Min = 6,
     .Max = 30,
     .Default = 30},
    {.Name = "phone",
     .Kind = platform::okBool,
     .Help = "trace a phone number between two rains",
     .Section = "Phone",
     .Keys = {"PhoneSequenceEnabled"},
     .Default = 1},
    {.Name = "trace-speed",
     .Help = "how fast the trace finds the digits",
     .Section = "Phone",
     .Keys = {"FindingNumberSpeed"},
     .Min = 0,
     .Max = 100,
     .Default = 50},
    {.Name = "letter",
     .Kind = platform::okBool,
     .Help = "type a letter between two rains",
     .Section = "Trinity",
     .Keys = {"TrinityTextEnabled"},
     .Default = 1},
    {.Name = "typing-speed",
     .Help = "how fast the letter is typed",
     .Section = "Trinity",
     .Keys = {"WritingSpeed"},
     .Min = 40,
     .Max = 100,
     .Default = 70},
    {.Name = "fps",
     .Kind = platform::okBool,
     .Help = "show the frame rate at the top left",
     .Section = "Common",
     .Keys = {"ShowFPS"},
     .Default = 0},
    // Screen-saver daemons may pass their frame delay; the rain keeps its
    // own pace.
    {.Name = "delay",
     .Help = "a daemon's frame delay in microseconds, ignored",
     .Min = 0,
     .Max = 100000000},
};

// What "--help" prints.
std::string Usage();

// Reads every key in the order the run-mode form needs them; missing or
// broken values give the defaults. Values are taken unchanged, without
// clamping.
TZelmorSettings ReadSettings(const platform::TIniFile& Ini);
// The letter lines: "Line0", "Line1", ... while the key exists.
std::vector<std::string> ReadLetterLines(const platform::TIniFile& Ini);
// The derived parameters for a surface of SW x SH pixels.
TDerivedParameters DeriveParameters(const TZelmorSettings& Settings, int SW, int SH);

}  // namespace zelmor
