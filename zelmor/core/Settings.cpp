/*
 * Turns the settings file and a surface size into the numbers the scenes run on. The size is first
 * brought within the grid limits, the settings are read unclamped over their defaults, and both
 * then meet in DeriveParameters. The functions keep no state between calls, so each result follows
 * from the arguments and the constant tables alone.
 */
#include "zelmor/core/Settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace zelmor {

TSurfaceSize SurfaceSizeFor(int Resolution, int ScreenWidth, int ScreenHeight) {
  TSurfaceSize Size{ScreenWidth, ScreenHeight};
  if (Resolution >= 0 && Resolution < int(RESOLUTIONS.size()) && Resolution != NATIVE_RESOLUTION)
    Size = RESOLUTIONS[Resolution];
  // Each round divides the screen's size afresh, so the factors don't compound: 5000 x 1000 fails
  // at 2 (2500 wide) and stops at 3 with 1666 x 333. Every table entry fits the limits, so only a
  // native size gets here.
  for (int Factor = 2; Size.Width > SURFACE_WIDTH_MAX || Size.Height > SURFACE_HEIGHT_MAX; ++Factor)
    Size = {ScreenWidth / Factor, ScreenHeight / Factor};
  return Size;
}

TSurfaceSize WindowSurfaceSizeFor(int Resolution, int WindowWidth, int WindowHeight) {
  const TSurfaceSize Chosen = SurfaceSizeFor(Resolution, WindowWidth, WindowHeight);
  if (Chosen.Width <= WindowWidth && Chosen.Height <= WindowHeight) return Chosen;
  // Going through SurfaceSizeFor again keeps the limits for wide, low windows: index 0 in a 2400 x
  // 500 window is too high at 600, and the window's own size is then halved to 1200 x 250.
  return SurfaceSizeFor(NATIVE_RESOLUTION, WindowWidth, WindowHeight);
}

std::string Usage() {
  return "Usage: Zelmor [/s | /c | /p HWND] [OPTION...]\n"
         "       Zelmor -root | -window-id ID [OPTION...]\n"
         "Digital rain. /s runs the saver, /c (or no switch) opens the settings dialog,\n"
         "/p ends at once; -root or -window-id draws into a screen-saver daemon's window\n"
         "(or the one XSCREENSAVER_WINDOW names, also with no switch). The options below\n"
         "hold for the show of this run alone, in place of the settings file, which they\n"
         "never change:\n" +
         platform::OptionsHelp(OPTIONS) + "  --help                    show this text\n";
}

TZelmorSettings ReadSettings(const platform::TIniFile& Ini) {
  // The fresh record holds the defaults, and each read passes its own field back as the fallback.
  TZelmorSettings S;
  S.Resolution = Ini.ReadInteger("Common", "Resolution", S.Resolution);
  S.ShowFPS = Ini.ReadBool("Common", "ShowFPS", S.ShowFPS);
  S.PhoneSequenceEnabled = Ini.ReadBool("Phone", "PhoneSequenceEnabled", S.PhoneSequenceEnabled);
  S.TrinityTextEnabled = Ini.ReadBool("Trinity", "TrinitytextEnabled", S.TrinityTextEnabled);
  S.CharacterDensity = Ini.ReadInteger("Code", "CharacterDensity", S.CharacterDensity);
  S.CharacterDensityDelta =
      Ini.ReadInteger("Code", "CharacterDensityDelta", S.CharacterDensityDelta);
  S.FallingSpeed = Ini.ReadInteger("Code", "FallingSpeed", S.FallingSpeed);
  S.FallingSpeedDelta = Ini.ReadInteger("Code", "FallingSpeedDelta", S.FallingSpeedDelta);
  S.FallingCodeDuration = Ini.ReadInteger("Code", "FallingCodeDuration", S.FallingCodeDuration);
  S.FallingCodeDurationDelta =
      Ini.ReadInteger("Code", "FallingCodeDurationDelta", S.FallingCodeDurationDelta);
  S.ChangingWindowFrequency =
      Ini.ReadInteger("Code", "ChangingWindowFrequency", S.ChangingWindowFrequency);
  S.FallingText = Ini.ReadString("Code", "FallingText", S.FallingText);
  S.Lines = ReadLetterLines(Ini);
  S.WritingSpeed = Ini.ReadInteger("Trinity", "WritingSpeed", S.WritingSpeed);
  S.FindingNumberSpeed = Ini.ReadInteger("Phone", "FindingNumberSpeed", S.FindingNumberSpeed);
  S.PhoneNumber = Ini.ReadString("Phone", "PhoneNumber", S.PhoneNumber);
  return S;
}

std::vector<std::string> ReadLetterLines(const platform::TIniFile& Ini) {
  std::vector<std::string> Lines;
  for (int I = 0;; ++I) {
    const std::string Key = "Line" + std::to_string(I);
    // The first gap ends the list: with Line0, Line1 and Line3 present, two lines are returned.
    if (!Ini.ValueExists("Trinity", Key)) break;
    Lines.push_back(Ini.ReadString("Trinity", Key, ""));
  }
  return Lines;
}

// In the default rounding mode halves go to the even neighbour, so 2.5 gives 2.
static int Nearest(double X) {
  return int(std::nearbyint(X));
}

static int Saturated(int64_t X) {
  return int(std::clamp<int64_t>(X, INT_MIN, INT_MAX));
}

TDerivedParameters DeriveParameters(const TZelmorSettings& S, int SW, int SH) {
  TDerivedParameters P;
  P.ZELMOR_WIDTH = SW / GLYPH_WIDTH;
  P.ZELMOR_HEIGHT = SH / GLYPH_HEIGHT;
  // The product wraps in 32 bits, as a machine integer does, before the division.
  P.NB_NEW_GLYPH = Nearest(double(int32_t(50u * uint32_t(SW) * uint32_t(SH))) / 786432.0);
  // Scaled from 250 rows on 85 columns: a surface 800 wide has 66 columns, which gives 194 rows
  // here and 39 short ones below.
  P.NB_ROW_MAX = Nearest(250.0 * P.ZELMOR_WIDTH / 85.0);
  P.NB_SHORT_ROW = Nearest(50.0 * P.ZELMOR_WIDTH / 85.0);
  P.PHONE_WIDTH = SW / ALPHA_WIDTH;
  P.PHONE_HEIGHT = SH / ALPHA_HEIGHT;
  // Hand-edited values are taken as they are; only a result that leaves the
  // 32-bit range is held at its edge.
  P.NbRowMini = Saturated(int64_t(S.CharacterDensity) - S.CharacterDensityDelta);
  // The span is twice the delta, reaching as far above the setting as the minimum lies below it:
  // 24 and 2 give 22 and 4.
  P.NbRowRand = Saturated(2 * int64_t(S.CharacterDensityDelta));
  P.CodeIntervalMini = Saturated(int64_t(S.FallingSpeed) - S.FallingSpeedDelta);
  P.CodeIntervalRand = Saturated(2 * int64_t(S.FallingSpeedDelta));
  P.NbIterationMini = Saturated(int64_t(S.FallingCodeDuration) - S.FallingCodeDurationDelta);
  // Here the delta is taken once, so 180 and 2 give 178 and 2.
  P.NbIterationRand = S.FallingCodeDurationDelta;
  // The scale is turned round: a setting of 6 gives 54, and one above 60 goes negative.
  P.ChangingWindowFrequency = Saturated(60 - int64_t(S.ChangingWindowFrequency));
  P.FallingEndText = S.FallingText;
  return P;
}

}  // namespace zelmor
