#pragma once
// The settings of Zelmor as read from its settings file, where that file
// lives, and the parameters the scenes derive from the settings and the
// surface size.
#include <array>
#include <string>
#include <vector>

#include "platform/IniFile.h"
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

// Reads every key in the order the run-mode form needs them; missing or
// broken values give the defaults. Values are taken unchanged, without
// clamping.
TZelmorSettings ReadSettings(const platform::TIniFile& Ini);
// The letter lines: "Line0", "Line1", ... while the key exists.
std::vector<std::string> ReadLetterLines(const platform::TIniFile& Ini);
// The derived parameters for a surface of SW x SH pixels.
TDerivedParameters DeriveParameters(const TZelmorSettings& Settings, int SW, int SH);

}  // namespace zelmor
