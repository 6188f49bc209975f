#pragma once
// The settings dialog of Zelmor: three tabs over the settings file, with
// sliders kept in their ranges, the falling text shaped to the chosen
// resolution and the program's own sources written out on request.
#include <map>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/IniFile.h"
#include "platform/UserGuide.h"
#include "zelmor/core/Settings.h"

namespace platform {
class TApplication;
}

namespace zelmor {

// The dialog's layout, which the dialog is built from and its tests read.
namespace config {

constexpr int CLIENT_WIDTH = 395;
constexpr int CLIENT_HEIGHT = 353;
constexpr const char* CAPTION = "配置Zelmor代码";
// The Chinese captions want a CJK face; where this one is missing the
// system stands in another.
constexpr const char* FONT_FACE = "宋体";
constexpr int FONT_HEIGHT = 12;
constexpr const char* LINK_FONT_FACE = "MS Sans Serif";
constexpr int LINK_FONT_HEIGHT = 11;
// The link's caption names what it opens: the user's guide installed with
// the programs, or in a build, the README of its source tree.
constexpr const char* LINK_GUIDE_CAPTION = "Zelmor user guide";
constexpr const char* LINK_README_CAPTION = "README.md";

enum TKind {
  kLabel,
  kLink,
  kComboBox,
  kPageControl,
  kPage,
  kTrackBar,
  kVerticalTrackBar,
  kEdit,
  kCheckBox,
  kBevel,
  kMemo,
  kPanel,
  // A credit line: the highlight copy, and the shadow copy drawn over it.
  kLightLabel,
  kShadowLabel,
  kSpeedButton,
  kButton,
};

struct TPlace {
  const char* Name;
  TKind Kind;
  // The control it sits in; null for the dialog itself.
  const char* Parent;
  // A label's height of 0 sizes it to its caption, and a width given with
  // it wraps the caption at that width; a page fills its page control.
  int Left, Top, Width, Height;
  const char* Caption;
  // An edit's limit on typing; a track bar's range, arrow-key step, page
  // step and the steps between its ticks.
  int Min = 0, Max = 0, LineSize = 0, PageSize = 0, Frequency = 0;
};

// Every control in the order it is made, which is the order Tab visits them.
// Track bars step by one and page by two unless told otherwise.
constexpr TPlace CONTROLS[] = {
    {"Label3", kLabel, nullptr, 8, 8, 0, 0, "分辨率 :"},
    {"ResolCb", kComboBox, nullptr, 72, 4, 175, 20, ""},
    {"Label1", kLink, nullptr, 256, 8, 129, 13, LINK_GUIDE_CAPTION},
    {"PageControl1", kPageControl, nullptr, 8, 32, 377, 273, ""},

    {"TabSheet1", kPage, "PageControl1", 0, 0, 0, 0, "代码模拟"},
    {"CharacterDensityLbl", kLabel, "TabSheet1", 8, 16, 0, 0, "字符密度 :"},
    {"CharacterDensityTrackBar", kTrackBar, "TabSheet1", 152, 12, 174, 38, "", 14, 46, 4, 3, 4},
    {"CharacterDensityDeltaTrackBar", kVerticalTrackBar, "TabSheet1", 328, 2, 33, 43, "", 0, 4, 1,
     2, 1},
    {"FallingSpeedLbl", kLabel, "TabSheet1", 8, 64, 0, 0, "落下速度 :"},
    {"FallingSpeedTrackBar", kTrackBar, "TabSheet1", 152, 60, 174, 38, "", 42, 58, 2, 10, 2},
    {"FallingSpeedDeltaTrackBar", kVerticalTrackBar, "TabSheet1", 328, 50, 33, 43, "", 0, 4, 1, 2,
     1},
    {"FallingCodeDurationLbl", kLabel, "TabSheet1", 8, 112, 0, 0, "落下的代码持续时间 :"},
    {"FallingCodeDurationTrackBar", kTrackBar, "TabSheet1", 152, 108, 174, 38, "", 60, 300, 30, 60,
     30},
    {"FallingCodeDurationDeltaTrackBar", kVerticalTrackBar, "TabSheet1", 328, 98, 33, 43, "", 0, 4,
     1, 2, 1},
    {"ChangingWindowFrequencyLbl", kLabel, "TabSheet1", 8, 162, 140, 0, "更新窗口的频率 :"},
    {"ChangingWindowFrequencyTrackBar", kTrackBar, "TabSheet1", 152, 156, 174, 38, "", 6, 30, 5, 10,
     3},
    {"Label2", kLabel, "TabSheet1", 8, 192, 0, 0, "（输入）下落的文字 :"},
    {"FallingTextEdt", kEdit, "TabSheet1", 8, 212, 353, 20, "", 0, 50},

    {"TabSheet2", kPage, "PageControl1", 0, 0, 0, 0, "电话号码"},
    {"ActivatePhoneSequenceCheckBox", kCheckBox, "TabSheet2", 8, 4, 225, 17, "激活电话号码"},
    {"Bevel1", kBevel, "TabSheet2", 8, 24, 353, 105, ""},
    {"PhoneNumberLbl", kLabel, "TabSheet2", 16, 44, 0, 0, "电话号码 :"},
    {"PhoneNumberEdt", kEdit, "TabSheet2", 144, 40, 209, 20, "", 0, 10},
    {"FindingNumberSpeedLbl", kLabel, "TabSheet2", 16, 84, 0, 0, "搜寻数字的速度 :"},
    {"FindingNumberSpeedTrackBar", kTrackBar, "TabSheet2", 139, 80, 214, 45, "", 0, 100, 10, 10,
     10},

    {"TabSheet3", kPage, "PageControl1", 0, 0, 0, 0, "崔妮蒂的书信"},
    {"ActivateTrinityTextCheckBox", kCheckBox, "TabSheet3", 8, 4, 225, 17, "激活崔妮蒂的书信"},
    {"Bevel2", kBevel, "TabSheet3", 8, 24, 353, 153, ""},
    {"WritingSpeedLbl", kLabel, "TabSheet3", 16, 36, 0, 0, "写书信速度 :"},
    {"WritingSpeedTrackBar", kTrackBar, "TabSheet3", 96, 32, 257, 45, "", 40, 100, 5, 10, 5},
    {"TrinityTextLbl", kLabel, "TabSheet3", 16, 84, 0, 0, "文字 :"},
    {"TrinityTextMemo", kMemo, "TabSheet3", 56, 80, 289, 81, ""},
    {"Panel1", kPanel, "TabSheet3", 8, 182, 353, 59, ""},
    {"Label4", kLightLabel, "Panel1", 12, 12, 0, 0, "Zelmor 代码雨屏幕保护程序"},
    {"Label5", kShadowLabel, "Panel1", 11, 11, 0, 0, "Zelmor 代码雨屏幕保护程序"},
    {"Label6", kLightLabel, "Panel1", 12, 34, 0, 0, "程序源代码: 请按右边的按钮"},
    {"Label7", kShadowLabel, "Panel1", 11, 33, 0, 0, "程序源代码: 请按右边的按钮"},
    {"SpeedButton1", kSpeedButton, "Panel1", 322, 30, 23, 22, ""},

    // Never shown.
    {"ShowFPSCheckBox", kCheckBox, nullptr, 8, 312, 97, 17, "Show FPS"},
    {"OkBtn", kButton, nullptr, 144, 320, 75, 25, "确定"},
    {"CancelBtn", kButton, nullptr, 228, 320, 75, 25, "取消"},
    {"DefaultBtn", kButton, nullptr, 312, 320, 75, 25, "默认"},
};

// The items of the resolution box, in the order of the resolution index.
constexpr const char* RESOLUTION_ITEMS[] = {
    "800  × 600",         "1024 × 768",         "1152 × 864",
    "1280 × 1024",        "1600 × 1200",        "1280 × 800  (宽屏)",
    "1440 × 900  (宽屏)", "1680 × 1050 (宽屏)", "1920 × 1200 (宽屏)"};

}  // namespace config

// The text of the message shown before the sources are written out.
constexpr const char* SOURCES_MESSAGE = "本程序源代码由7z压缩.\n\r并将释放到本程序所在目录下.";
constexpr const char* SOURCES_FILE_NAME = "sources.7z";
// The archive of the program's sources, embedded when the program is built
// as a resource of this type and name.
constexpr const char* SOURCES_RESOURCE_TYPE = "DATA";
constexpr const char* SOURCES_RESOURCE_NAME = "CS";

// The resolution index whose surface is the screen's own size; 1 (the
// screen's size) when the screen matches none of the table.
int DefaultResolutionIndex(int ScreenWidth, int ScreenHeight);
// Whether a typed character may enter the phone number: digits and the
// backspace, tab and return keys.
bool PhoneNumberKeyAllowed(char16_t Key);

// The dialog. It is meant to be the program's only window: closing it in any
// way ends the program, and only the OK button writes the settings file. It
// reads the file that Path names and writes where Path says.
class TConfigForm : public platform::TDialog {
 public:
  explicit TConfigForm(const TSettingsPath& Path);
  // For a screen of the given size instead of the primary screen's.
  TConfigForm(const TSettingsPath& Path, TSurfaceSize Screen);

  platform::TLabel* Label3;
  platform::TComboBox* ResolCb;
  platform::TLabel* Label1;
  platform::TPageControl* PageControl1;

  platform::TTabSheet* TabSheet1;
  platform::TLabel* CharacterDensityLbl;
  platform::TTrackBar* CharacterDensityTrackBar;
  platform::TTrackBar* CharacterDensityDeltaTrackBar;
  platform::TLabel* FallingSpeedLbl;
  platform::TTrackBar* FallingSpeedTrackBar;
  platform::TTrackBar* FallingSpeedDeltaTrackBar;
  platform::TLabel* FallingCodeDurationLbl;
  platform::TTrackBar* FallingCodeDurationTrackBar;
  platform::TTrackBar* FallingCodeDurationDeltaTrackBar;
  platform::TLabel* ChangingWindowFrequencyLbl;
  platform::TTrackBar* ChangingWindowFrequencyTrackBar;
  platform::TLabel* Label2;
  platform::TEdit* FallingTextEdt;

  platform::TTabSheet* TabSheet2;
  platform::TCheckBox* ActivatePhoneSequenceCheckBox;
  platform::TBevel* Bevel1;
  platform::TLabel* PhoneNumberLbl;
  platform::TEdit* PhoneNumberEdt;
  platform::TLabel* FindingNumberSpeedLbl;
  platform::TTrackBar* FindingNumberSpeedTrackBar;

  platform::TTabSheet* TabSheet3;
  platform::TCheckBox* ActivateTrinityTextCheckBox;
  platform::TBevel* Bevel2;
  platform::TLabel* WritingSpeedLbl;
  platform::TTrackBar* WritingSpeedTrackBar;
  platform::TLabel* TrinityTextLbl;
  platform::TMemo* TrinityTextMemo;
  platform::TPanel* Panel1;
  platform::TLabel* Label4;
  platform::TLabel* Label5;
  platform::TLabel* Label6;
  platform::TLabel* Label7;
  platform::TSpeedButton* SpeedButton1;

  platform::TCheckBox* ShowFPSCheckBox;
  platform::TButton* OkBtn;
  platform::TButton* CancelBtn;
  platform::TButton* DefaultBtn;

  // The control of that name in the layout; null for none.
  platform::TControl* FindControl(const std::string& Name) const;

  // The guide the link names and opens; the running program's at first.
  const platform::TUserGuide& UserGuide() const { return FGuide; }
  void SetUserGuide(const platform::TUserGuide& Guide);

  void FormCreate();
  void LoadConfig();
  // False when a key could not be written; the error has been shown then.
  bool SaveConfig();
  void BtnClick(const platform::TControl* Sender);
  void CheckBoxClick(const platform::TControl* Sender);
  void PhoneNumberEdtKeyPress(const platform::TControl* Sender, char16_t& Key);
  void TrackBarChange();
  void ResolCbChange();
  void Label1Click();
  void SpeedButton1Click();

  // The file the dialog reads, and where it writes. After a save it reads
  // what it wrote.
  const TSettingsPath& Path() const { return FPath; }
  // The number of grid columns the falling text is shaped to: that of the
  // resolution last chosen.
  int FallingTextColumns() const { return FFallingTextColumns; }
  // The lines of the letter box, as they will be written.
  std::vector<std::string> MemoLines() const;
  // Writes the embedded sources archive to Path, atomically.
  static bool WriteSourcesArchive(const std::string& Path);

 protected:
  // How the dialog talks to the user and the desktop; tests replace them.
  virtual void ShowMessage(const std::string& Title, const std::string& Text);
  virtual void ShowError(const std::string& Text);
  virtual void OpenLink(const std::string& Path);
  // Asks where to save the sources archive, offering Suggested; empty when
  // the user cancels.
  virtual std::string ChooseSourcesPath(const std::string& Suggested);

 private:
  void CreateControls();
  platform::TControl* NewControl(const config::TPlace& Place);
  // Points the members at the controls of their names.
  void FindControls();
  template <class T>
  T* Named(const char* Name) const;
  void UpdateFallingTextWidth();

  // Opens the file to save into; see the definition.
  platform::TMemIniFile OpenForSaving(const std::string& Target) const;

  TSettingsPath FPath;
  TSurfaceSize FScreen;
  platform::TUserGuide FGuide;
  int FFallingTextColumns = 0;
  std::map<std::string, platform::TControl*> FControls;
};

// Shows the dialog as the program's window and runs the message loop until
// it closes.
int RunConfigDialog(platform::TApplication& App, const TSettingsPath& Path);

}  // namespace zelmor
