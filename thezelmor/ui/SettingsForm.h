#pragma once
// The tabbed settings dialog of TheZelmor. It shows and reads back the
// settings through its controls; the About box runs the exchange with the
// process-wide settings and the file.
#include <array>
#include <string>

#include "platform/Controls.h"
#include "thezelmor/core/SettingsMap.h"

namespace thezelmor {

// The dialog's layout, which the dialog is built from and its tests read.
namespace settings {

constexpr int CLIENT_WIDTH = 290;
constexpr int CLIENT_HEIGHT = 386;
constexpr const char* CAPTION = "The Zelmor Settings";
constexpr const char* FONT_FACE = "MS Sans Serif";
constexpr int FONT_HEIGHT = 11;

enum TKind {
  kButton,
  kNotebook,
  kPage,
  kGroup,
  kCheckBox,
  kRadio,
  kLabel,
  kEdit,
  kTrackBar,
  kSwatch,
};

struct TPlace {
  const char* Name;
  TKind Kind;
  // The control it sits in; null for the dialog itself.
  const char* Parent;
  // A label's height of 0 sizes it to its caption; a page fills its notebook.
  int Left, Top, Width, Height;
  // The caption; for an edit the text it starts with.
  const char* Caption;
  // An edit's limit on typing (0: none); a track bar's range and the steps
  // between its ticks (0: no ticks).
  int Min = 0, Max = 0, Frequency = 0;
};

// Every control in the order it is made, which is the order Tab visits them.
constexpr TPlace CONTROLS[] = {
    {"Button1", kButton, nullptr, 32, 356, 75, 25, "&Defaults"},
    {"Button2", kButton, nullptr, 120, 356, 75, 25, "&Ok"},
    {"Button3", kButton, nullptr, 206, 356, 75, 25, "&Cancel"},
    {"TabbedNotebook1", kNotebook, nullptr, 8, 8, 273, 341, ""},

    {"IntroPage", kPage, "TabbedNotebook1", 0, 0, 0, 0, "Intro Sequence"},
    {"GroupBox3", kGroup, "IntroPage", 4, 4, 257, 69, "General"},
    {"CheckBox1", kCheckBox, "GroupBox3", 12, 20, 177, 17, "Show The Zelmor title sequence"},
    {"CheckBox2", kCheckBox, "GroupBox3", 12, 40, 177, 17, "Show trace program sequence"},
    {"GroupBox4", kGroup, "IntroPage", 4, 80, 257, 65, "Displayed Date and Time"},
    {"RadioButton4", kRadio, "GroupBox4", 12, 20, 153, 17, "Date/Time from movie"},
    {"RadioButton5", kRadio, "GroupBox4", 12, 40, 113, 17, "Current date/time"},
    {"GroupBox1", kGroup, "IntroPage", 4, 152, 257, 57, "Trace Program Phone Number"},
    {"Label2", kLabel, "GroupBox1", 12, 24, 0, 0, "(10 digits with spaces allowed)"},
    {"Edit1", kEdit, "GroupBox1", 172, 20, 73, 21, "5550690", 0, 20},
    {"GroupBox2", kGroup, "IntroPage", 4, 216, 257, 89, "Displayed Name"},
    {"RadioButton1", kRadio, "GroupBox2", 12, 20, 113, 17, "Use 'Neo' as name"},
    {"RadioButton2", kRadio, "GroupBox2", 12, 40, 149, 17, "Use computer user name"},
    // Wide enough for its caption in our font, short of the name's edit box.
    {"RadioButton3", kRadio, "GroupBox2", 12, 60, 140, 17, "Use specified name"},
    {"Edit2", kEdit, "GroupBox2", 156, 56, 89, 21, "Neo", 0, 25},

    {"CodePage", kPage, "TabbedNotebook1", 0, 0, 0, 0, "Code Emulation"},
    {"GroupBox5", kGroup, "CodePage", 4, 4, 257, 89, "Speed Settings"},
    {"Label1", kLabel, "GroupBox5", 12, 24, 0, 0, "Scroll Speed"},
    {"TrackBar1", kTrackBar, "GroupBox5", 80, 20, 169, 25, "", 0, SPEED_POSITION_MAX, 0},
    {"Label3", kLabel, "GroupBox5", 12, 56, 0, 0, "Variability"},
    {"TrackBar2", kTrackBar, "GroupBox5", 80, 52, 169, 25, "", 0, VARIANCE_POSITION_MAX, 0},
    {"GroupBox6", kGroup, "CodePage", 4, 100, 257, 61, "Density"},
    {"TrackBar3", kTrackBar, "GroupBox6", 8, 20, 241, 33, "", DENSITY_POSITION_MIN,
     DENSITY_POSITION_MAX, 1},
    {"GroupBox7", kGroup, "CodePage", 4, 172, 257, 101, "Colour"},
    {"Label4", kLabel, "GroupBox7", 12, 28, 0, 0, "Code "},
    {"Panel1", kSwatch, "GroupBox7", 84, 24, 73, 25, ""},
    {"Button4", kButton, "GroupBox7", 168, 24, 75, 25, "Select..."},
    {"Label5", kLabel, "GroupBox7", 12, 64, 0, 0, "Highlight"},
    {"Panel2", kSwatch, "GroupBox7", 84, 60, 73, 25, ""},
    {"Button5", kButton, "GroupBox7", 168, 60, 75, 25, "Select..."},

    {"PowerPage", kPage, "TabbedNotebook1", 0, 0, 0, 0, "Power Save"},
    {"GroupBox8", kGroup, "PowerPage", 8, 8, 249, 233, "Power Save"},
    {"Label6", kLabel, "GroupBox8", 16, 26, 0, 0, "Suspend After"},
    {"Edit3", kEdit, "GroupBox8", 96, 24, 49, 21, "0", 0, 0},
    {"Label7", kLabel, "GroupBox8", 160, 26, 0, 0, "minutes"},
    {"CheckBox3", kCheckBox, "GroupBox8", 16, 64, 145, 17, "Use Escape/LMB Exit"},
    {"LowPriorityCheckbox", kCheckBox, "GroupBox8", 16, 96, 185, 17, "Use Low Priority Process"},
    // The one label with a fixed size; its caption wraps.
    {"Label8", kLabel, "GroupBox8", 16, 120, 217, 73,
     "In version 1.15 the screensaver runs with higher priority.  Tick this to save power by "
     "running the screensaver in low priority.  This can cause visual issues if your computer "
     "is busy during idle."},
};

// The radio buttons checked as the dialog is made.
constexpr const char* CHECKED_AT_START[] = {"RadioButton4", "RadioButton2"};

}  // namespace settings

class TSettings : public platform::TDialog {
 public:
  TSettings();

  platform::TButton* Button1;  // "&Defaults"
  platform::TButton* Button2;  // "&Ok"
  platform::TButton* Button3;  // "&Cancel"
  platform::TPageControl* TabbedNotebook1;

  platform::TTabSheet* IntroPage;
  platform::TGroupBox* GroupBox3;
  platform::TCheckBox* CheckBox1;
  platform::TCheckBox* CheckBox2;
  platform::TGroupBox* GroupBox4;
  platform::TRadioButton* RadioButton4;
  platform::TRadioButton* RadioButton5;
  platform::TGroupBox* GroupBox1;
  platform::TLabel* Label2;
  platform::TEdit* Edit1;
  platform::TGroupBox* GroupBox2;
  platform::TRadioButton* RadioButton1;
  platform::TRadioButton* RadioButton2;
  platform::TRadioButton* RadioButton3;
  platform::TEdit* Edit2;

  platform::TTabSheet* CodePage;
  platform::TGroupBox* GroupBox5;
  platform::TLabel* Label1;
  platform::TTrackBar* TrackBar1;
  platform::TLabel* Label3;
  platform::TTrackBar* TrackBar2;
  platform::TGroupBox* GroupBox6;
  platform::TTrackBar* TrackBar3;
  platform::TGroupBox* GroupBox7;
  platform::TLabel* Label4;
  platform::TPanel* Panel1;
  platform::TButton* Button4;
  platform::TLabel* Label5;
  platform::TPanel* Panel2;
  platform::TButton* Button5;

  platform::TTabSheet* PowerPage;
  platform::TGroupBox* GroupBox8;
  platform::TLabel* Label6;
  platform::TEdit* Edit3;
  platform::TLabel* Label7;
  platform::TCheckBox* CheckBox3;
  platform::TCheckBox* LowPriorityCheckbox;
  platform::TLabel* Label8;

  // The working copy of the two colours: red, green, blue each.
  std::array<int, 3> CodeColour{};
  std::array<int, 3> HighlightColour{};

  // The control of that name in the layout; null for none.
  platform::TControl* FindControl(const std::string& Name) const;

  void SetControls(const TSettingsControls& Controls);
  TSettingsControls Controls() const;

  void FormCreate();
  void FormShow();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();

 protected:
  // How the dialog asks and tells the user (the system's colour dialog
  // stands for ColorDialog1); tests replace them.
  virtual bool ChooseColour(platform::TColorRef& Colour);
  virtual void ShowMessage(const std::string& Text);

 private:
  void CreateControls();
  // Points the members at the controls of their names.
  void FindControls();
  platform::TControl* NewControl(const settings::TPlace& Place);
  template <class T>
  T* Named(const char* Name) const;
  void SelectColour(platform::TPanel* Panel, std::array<int, 3>& Colour);
};

}  // namespace thezelmor
