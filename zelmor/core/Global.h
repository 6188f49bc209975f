#pragma once
// Process-wide settings, limits and derived parameters of Zelmor, the drawing
// primitives the scenes use and the scene switch.
#include <array>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/FrameTimer.h"
#include "platform/IniFile.h"

namespace zelmor {

// Fixed limits.
constexpr int GLYPH_WIDTH = 12;
constexpr int GLYPH_HEIGHT = 16;
constexpr int ALPHA_WIDTH = 20;
constexpr int ALPHA_HEIGHT = 20;
constexpr int NB_GLYPH = 48;
constexpr int ZELMOR_WIDTH_MAX = 160;
constexpr int ZELMOR_HEIGHT_MAX = 100;
constexpr int NB_ROW_MAX_MAX = 392;
constexpr int NB_SHORT_ROW_MAX = 200;
constexpr int NEW_WINDOW_SIDE = 4;
constexpr int PHONE_SEQ_INTERVAL = 10;
constexpr int CURSOR_INTERVAL = 100;
constexpr int END_TEXT_MAX = 160;
constexpr int SPEED_MAX = 6;
// The largest surface whose grid fits the limits above.
constexpr int SURFACE_WIDTH_MAX = ZELMOR_WIDTH_MAX * GLYPH_WIDTH;     // 1920
constexpr int SURFACE_HEIGHT_MAX = ZELMOR_HEIGHT_MAX * GLYPH_HEIGHT;  // 1600

constexpr const char* APPLICATION_TITLE = "Zelmor code";
constexpr const char* SETTINGS_FILE_NAME = "zelmor.ini";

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

// The start mode and the switch that selects it (compared in upper case).
enum TSSMode { ssSetPwd, ssPreview, ssConfig, ssRun, ssNone };
TSSMode DecideMode(const std::string& FirstArgument);

// The settings path, fixed once at start, and where the dialog writes when
// that is another place (empty: the same file).
extern std::string CfgFile;
extern std::string CfgWriteFile;

// Derived parameters, written once at start.
extern int ZELMOR_WIDTH;
extern int ZELMOR_HEIGHT;
extern int NB_NEW_GLYPH;
extern int NB_ROW_MAX;
extern int NB_SHORT_ROW;
extern int PHONE_WIDTH;
extern int PHONE_HEIGHT;
extern int NbRowMini;
extern int NbRowRand;
extern int CodeIntervalMini;
extern int CodeIntervalRand;
extern int NbIterationMini;
extern int NbIterationRand;
extern int ChangingWindowFrequency;
extern std::string FallingEndText;

// Reads every key in the documented order; missing or broken values give
// the defaults. Values are taken unchanged, without clamping.
TZelmorSettings ReadSettings(const platform::TIniFile& Ini);
// The letter lines: "Line0", "Line1", ... while the key exists.
std::vector<std::string> ReadLetterLines(const platform::TIniFile& Ini);
// Sets the derived parameters for a surface of SW x SH pixels.
void DeriveParameters(const TZelmorSettings& Settings, int SW, int SH);

// The contract through which the host drives its three scenes. NewSequence
// starts the scene from its beginning and makes its StepIt the timer's
// handler; StepIt is one timer tick; EndIt ends the scene early.
class TScene {
 public:
  virtual ~TScene() = default;
  virtual void NewSequence() = 0;
  virtual void StepIt(platform::TDXTimer& Sender, int LagCount) = 0;
  virtual void EndIt() = 0;
};

// The running scene.
enum TScreenState { ssCodeEmulator, ssTrinitysTalking, ssPhoneSequence };

// The scene switch: after the code rain one of the enabled other scenes
// (each with probability one half when both are), after either of them the
// code rain again.
class TSceneSwitch {
 public:
  TScene* CodeEmulator = nullptr;
  TScene* PhoneSequence = nullptr;
  TScene* TrinityText = nullptr;
  bool PhoneSequenceEnabled = true;
  bool TrinityTextEnabled = true;
  TScreenState ScreenState = ssCodeEmulator;

  void NewSequence();
  TScene& Current() const;
};

// What the input filter does with a message, given the pointer's position
// at start.
enum TFilterAction { faNone, faTogglePause, faOpenWindow, faEndScene, faClose };
TFilterAction DeactivateAction(const platform::TMessage& Msg, platform::TPoint Crs);

// What the scenes need of the run-mode form: the frame being drawn, the five
// images, presenting a frame and the scene switch. The drawing primitives
// are virtual so that tests can record what a scene draws.
class TSceneHost {
 public:
  virtual ~TSceneHost() = default;

  platform::TBitmap32 Surface;
  platform::TBitmap32 GlyphSurface;
  platform::TBitmap32 AlphaSurface;
  platform::TBitmap32 SysFailSurface;
  platform::TBitmap32 NumSurface;
  platform::TBitmap32 WhiteCircleSurface;

  virtual void ClearScreen();
  virtual void DrawGlyph(int CharNum, int X, int Y, int Style);
  virtual void DrawAlpha(char Ch, int X, int Y);
  virtual void DrawNum(char Ch, int X, int Y, bool HighLight);
  virtual void DrawSysFail(int X, int Y);
  virtual void UpdateDisplay() {}
  virtual void NewSequence() {}
};

// The one run-mode form (or a test's stand-in).
extern TSceneHost* MainForm;

// The primitives and the scene switch, on MainForm.
void ClearScreen();
void DrawGlyph(int CharNum, int X, int Y, int Style);
void DrawAlpha(char Ch, int X, int Y);
void DrawNum(char Ch, int X, int Y, bool HighLight);
void DrawSysFail(int X, int Y);
void UpdateDisplay();
void NewSequence();

}  // namespace zelmor
