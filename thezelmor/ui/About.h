#pragma once
// The About box of TheZelmor: title, version and credit lines over a green
// gradient, a link to the user's guide, and the way to the settings.
// In run mode it is made hidden and carries the glyph sheet for the rain.
#include <string>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Controls.h"
#include "platform/Timer.h"
#include "platform/UserGuide.h"
#include "thezelmor/core/Credits.h"
#include "thezelmor/core/GlyphAtlas.h"
#include "thezelmor/core/Settings.h"

namespace thezelmor {

class TcgColorBtn;
class TcgGradientPanel;
class TSettings;

// The box's layout, which the box is built from and its tests read.
namespace about {

constexpr int CLIENT_WIDTH = 440;
constexpr int CLIENT_HEIGHT = 302;
constexpr const char* CAPTION = "About The Zelmor Screen Saver";
constexpr const char* FONT_FACE = "MS Sans Serif";
constexpr int FONT_HEIGHT = 11;
constexpr const char* TEXT_FACE = "Courier New";
constexpr platform::TColorRef TEXT_COLOUR = platform::RGB(0, 255, 0);
constexpr platform::TColorRef LINK_COLOUR = platform::RGB(255, 0, 0);
constexpr platform::TColorRef BUTTON_FACE = 49408;  // red 0, green 193, blue 0
// The credit lines' font in points.
constexpr int LINE_POINTS = 12;
// The height of a line that does not size itself.
constexpr int DEFAULT_LABEL_HEIGHT = 17;

struct TPlace {
  const char* Name;
  int Left, Top, Width, Height;
  const char* Caption;
  // The font's height in pixels; 0 for the box's own font.
  int FontHeight;
};

// The labels on the gradient, all bold, centred and transparent.
constexpr TPlace LABELS[] = {
    {"Label1", 24, 16, 130, 23, "The Zelmor", 21},
    {"Label2", 25, 48, 156, 23, "Screen Saver", 21},
    // The project's version and release day (VersionText).
    {"Label9", 32, 80, 300, 18, "", 16},
    {"Label5", 32, 104, 100, 18, "Written by", 16},
};
// The buttons, in tab order.
constexpr TPlace BUTTONS[] = {
    {"cgColorBtn1", 224, 260, 75, 25, "&Ok", 0},
    {"cgColorBtn2", 136, 260, 75, 25, "&Settings", 0},
};
constexpr TPlace IMAGE = {"Image1", 292, 48, 213, 209, "", 0};

// The lines made at creation, under "Written by", each Steps line heights
// below the first.
struct TLine {
  const char* Name;
  int Steps;
  bool AutoSize;
};
constexpr TLine LINES[] = {
    {"CreditLine1", 0, true}, {"ImagesByLine", 2, true}, {"CreditLine2", 3, true},
    {"NoteLine1", 5, false},  {"NoteLine2", 6, false},   {"LinkLine", 7, false},
};
constexpr const char* IMAGES_BY_TEXT = "Zelmor character images by";

}  // namespace about

// A release day "YYYY-MM-DD" as "DD Month YYYY"; anything else as it
// stands.
std::string LongDate(std::string_view IsoDate);
// "Version 1.0.0 - 01 April 2026": the project's version and release day.
std::string VersionText();

class TForm1 : public platform::TDialog {
 public:
  TForm1();
  ~TForm1() override;

  TcgGradientPanel* cgGradientPanel1;
  platform::TLabel* Label1;
  platform::TLabel* Label2;
  platform::TLabel* Label9;
  platform::TLabel* Label5;
  // Never shown: it holds the glyph sheet.
  platform::TImage* Image1;
  TcgColorBtn* cgColorBtn1;  // "&Ok"
  TcgColorBtn* cgColorBtn2;  // "&Settings"
  platform::TTimer Timer1;
  platform::TTimer Timer2;

  platform::TLabel* CreditLine1 = nullptr;
  platform::TLabel* ImagesByLine = nullptr;
  platform::TLabel* CreditLine2 = nullptr;
  platform::TLabel* NoteLine1 = nullptr;
  platform::TLabel* NoteLine2 = nullptr;
  platform::TLabel* LinkLine = nullptr;

  // The glyph sheet as a bitmap for the rain; empty while there is none.
  const platform::TBitmap32& GlyphSheet() const;

  // The settings the exchange shows; a save that succeeds replaces them.
  TSettingsValues Settings;
  // Where the settings exchange reads the file and where it writes it.
  std::string SettingsReadPath;
  std::string SettingsWritePath;
  // The settings dialog while the exchange runs.
  TSettings* SettingsDlg = nullptr;
  // The guide the link line opens: the user's guide installed with the
  // programs, or in a build, the README of its source tree.
  platform::TUserGuide Guide = platform::UserGuide();

  void FormCreate();
  void FormShow();
  void Timer1Timer();
  void Timer2Timer();
  void cgColorBtn1Click();
  void cgColorBtn2Click();
  void Label7aClick();

 protected:
  // What the box reaches outside itself through; tests replace them.
  virtual TSettings* CreateSettingsDialog();
  virtual void ShowError(const std::string& Text);
  virtual void OpenLink(const std::string& Path);

 private:
  platform::TLabel* NewLine(const about::TLine& Line, int Top);
  platform::TLabel* Line(TCreditLine Which) const;
  void FillLine(TCreditLine Which, int Copy);
};

}  // namespace thezelmor
