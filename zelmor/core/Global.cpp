#include "zelmor/src/Global.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/Random.h"

namespace zelmor {

std::string CfgFile;
std::string CfgWriteFile;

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

TSceneHost* MainForm = nullptr;

TSSMode DecideMode(const std::string& FirstArgument) {
  std::string Arg = FirstArgument;
  for (char& C : Arg) C = char(std::toupper(static_cast<unsigned char>(C)));
  auto Matches = [&Arg](char Letter) {
    const std::string Slash{'/', Letter}, Dash{'-', Letter};
    return Arg.compare(0, 2, Slash) == 0 || Arg.compare(0, 2, Dash) == 0 ||
           (!Arg.empty() && Arg[0] == Letter);
  };
  if (Matches('A')) return ssSetPwd;
  if (Matches('P')) return ssPreview;
  if (Matches('S')) return ssRun;
  if (Arg.empty() || Matches('C')) return ssConfig;
  return ssNone;
}

TSurfaceSize SurfaceSizeFor(int Resolution, int ScreenWidth, int ScreenHeight) {
  TSurfaceSize Size{ScreenWidth, ScreenHeight};
  if (Resolution >= 0 && Resolution < int(RESOLUTIONS.size()) && Resolution != 1)
    Size = RESOLUTIONS[Resolution];
  for (int Factor = 2; Size.Width > SURFACE_WIDTH_MAX || Size.Height > SURFACE_HEIGHT_MAX; ++Factor)
    Size = {ScreenWidth / Factor, ScreenHeight / Factor};
  return Size;
}

TZelmorSettings ReadSettings(const platform::TIniFile& Ini) {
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
    if (!Ini.ValueExists("Trinity", Key)) break;
    Lines.push_back(Ini.ReadString("Trinity", Key, ""));
  }
  return Lines;
}

static int Nearest(double X) {
  return int(std::nearbyint(X));
}

static int Saturated(int64_t X) {
  return int(std::clamp<int64_t>(X, INT_MIN, INT_MAX));
}

void DeriveParameters(const TZelmorSettings& S, int SW, int SH) {
  ZELMOR_WIDTH = SW / GLYPH_WIDTH;
  ZELMOR_HEIGHT = SH / GLYPH_HEIGHT;
  // The product wraps in 32 bits, as a machine integer does, before the division.
  NB_NEW_GLYPH = Nearest(double(int32_t(50u * uint32_t(SW) * uint32_t(SH))) / 786432.0);
  NB_ROW_MAX = Nearest(250.0 * ZELMOR_WIDTH / 85.0);
  NB_SHORT_ROW = Nearest(50.0 * ZELMOR_WIDTH / 85.0);
  PHONE_WIDTH = SW / ALPHA_WIDTH;
  PHONE_HEIGHT = SH / ALPHA_HEIGHT;
  // Hand-edited values are taken as they are; only a result that leaves the
  // 32-bit range is held at its edge.
  NbRowMini = Saturated(int64_t(S.CharacterDensity) - S.CharacterDensityDelta);
  NbRowRand = Saturated(2 * int64_t(S.CharacterDensityDelta));
  CodeIntervalMini = Saturated(int64_t(S.FallingSpeed) - S.FallingSpeedDelta);
  CodeIntervalRand = Saturated(2 * int64_t(S.FallingSpeedDelta));
  NbIterationMini = Saturated(int64_t(S.FallingCodeDuration) - S.FallingCodeDurationDelta);
  NbIterationRand = S.FallingCodeDurationDelta;
  ChangingWindowFrequency = Saturated(60 - int64_t(S.ChangingWindowFrequency));
  FallingEndText = S.FallingText;
}

void TSceneHost::ClearScreen() {
  Surface.Fill(0);
}

void TSceneHost::DrawGlyph(int CharNum, int X, int Y, int Style) {
  const int L = GLYPH_WIDTH * CharNum, T = GLYPH_HEIGHT * Style;
  Surface.DrawKeyed(X, Y, GlyphSurface, {L, T, L + GLYPH_WIDTH, T + GLYPH_HEIGHT});
  // The brightest heads carry a halo that also lightens their neighbours.
  if (Style == 5) Surface.DrawBlendKeyed(X - 6, Y - 4, WhiteCircleSurface, {0, 0, 23, 23}, 128);
}

void TSceneHost::DrawAlpha(char Ch, int X, int Y) {
  const int C = static_cast<unsigned char>(Ch);
  Surface.Draw(X, Y, AlphaSurface,
               {ALPHA_WIDTH * (C - 32), 0, ALPHA_WIDTH * (C - 31), ALPHA_HEIGHT});
}

void TSceneHost::DrawNum(char Ch, int X, int Y, bool HighLight) {
  const int D = static_cast<unsigned char>(Ch) - '0';
  const platform::TRect Src = HighLight ? platform::TRect{20 * D, 21, 20 * D + 19, 39}
                                        : platform::TRect{20 * D, 0, 20 * D + 19, 19};
  Surface.Draw(X, Y, NumSurface, Src);
}

void TSceneHost::DrawSysFail(int X, int Y) {
  Surface.Draw(X, Y, SysFailSurface, {0, 0, 239, 39});
}

void TSceneSwitch::NewSequence() {
  if (ScreenState != ssCodeEmulator || (!PhoneSequenceEnabled && !TrinityTextEnabled)) {
    ScreenState = ssCodeEmulator;
    CodeEmulator->NewSequence();
    return;
  }
  // The draw is made whatever the flags, so seeded runs stay comparable.
  const int R = platform::Random(2);
  if ((R == 0 && PhoneSequenceEnabled) || !TrinityTextEnabled) {
    ScreenState = ssPhoneSequence;
    PhoneSequence->NewSequence();
  } else {
    ScreenState = ssTrinitysTalking;
    TrinityText->NewSequence();
  }
}

TScene& TSceneSwitch::Current() const {
  switch (ScreenState) {
    case ssPhoneSequence:
      return *PhoneSequence;
    case ssTrinitysTalking:
      return *TrinityText;
    default:
      return *CodeEmulator;
  }
}

TFilterAction DeactivateAction(const platform::TMessage& Msg, platform::TPoint Crs) {
  using namespace platform;
  if (Msg.Kind == mkKeyDown && !Msg.SysKey) {
    if (Msg.Key == VK_INSERT) return faTogglePause;
    if (Msg.Key == VK_DELETE) return faOpenWindow;
    if (Msg.Key == VK_END) return faEndScene;
    return faClose;
  }
  if (Msg.Kind == mkMouseMove)
    return std::abs(Msg.X - Crs.X) > 200 || std::abs(Msg.Y - Crs.Y) > 200 ? faClose : faNone;
  if (Msg.Kind == mkActivate) return faClose;
  return faNone;
}

void ClearScreen() {
  MainForm->ClearScreen();
}
void DrawGlyph(int CharNum, int X, int Y, int Style) {
  MainForm->DrawGlyph(CharNum, X, Y, Style);
}
void DrawAlpha(char Ch, int X, int Y) {
  MainForm->DrawAlpha(Ch, X, Y);
}
void DrawNum(char Ch, int X, int Y, bool HighLight) {
  MainForm->DrawNum(Ch, X, Y, HighLight);
}
void DrawSysFail(int X, int Y) {
  MainForm->DrawSysFail(X, Y);
}
void UpdateDisplay() {
  MainForm->UpdateDisplay();
}
void NewSequence() {
  MainForm->NewSequence();
}

}  // namespace zelmor
