#pragma once
// The settings dialog of Zelmor: three tabs over the settings file, with
// sliders kept in their ranges, the falling text shaped to the chosen
// resolution and the program's own sources written out on request.
#include <QWidget>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "zelmor/core/Settings.h"
#include "zelmor/ui/Edit.h"
#include "zelmor/ui/Panel.h"
#include "zelmor/ui/TrackBar.h"

class QCheckBox;
class QFrame;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace platform {
class TApplication;
}

namespace zelmor {

// The text of the message shown before the sources are written out.
constexpr const char* SOURCES_MESSAGE = "本程序源代码由7z压缩.\n\r并将释放到本程序所在目录下.";
constexpr const char* SOURCES_FILE_NAME = "sources.7z";
// The archive of the program's sources, embedded when the program is built.
constexpr const char* SOURCES_RESOURCE = ":/DATA/CS";

// The resolution index whose surface is the screen's own size; 1 (the
// screen's size) when the screen matches none of the table.
int DefaultResolutionIndex(int ScreenWidth, int ScreenHeight);
// Whether a typed character may enter the phone number: digits and the
// backspace, tab and return keys.
bool PhoneNumberKeyAllowed(char16_t Key);

// The dialog. It is meant to be the program's only window: closing it in any
// way ends the program, and only the OK button writes the settings file. It
// reads the file that Path names and writes where Path says.
class TConfigForm : public QWidget {
 public:
  explicit TConfigForm(const TSettingsPath& Path, QWidget* Parent = nullptr);
  // For a screen of the given size instead of the primary screen's.
  TConfigForm(const TSettingsPath& Path, TSurfaceSize Screen, QWidget* Parent);

  QLabel* Label3;
  QComboBox* ResolCb;
  QLabel* Label1;
  QTabWidget* PageControl1;

  QWidget* TabSheet1;
  QLabel* CharacterDensityLbl;
  TTrackBar* CharacterDensityTrackBar;
  TTrackBar* CharacterDensityDeltaTrackBar;
  QLabel* FallingSpeedLbl;
  TTrackBar* FallingSpeedTrackBar;
  TTrackBar* FallingSpeedDeltaTrackBar;
  QLabel* FallingCodeDurationLbl;
  TTrackBar* FallingCodeDurationTrackBar;
  TTrackBar* FallingCodeDurationDeltaTrackBar;
  QLabel* ChangingWindowFrequencyLbl;
  TTrackBar* ChangingWindowFrequencyTrackBar;
  QLabel* Label2;
  TEdit* FallingTextEdt;

  QWidget* TabSheet2;
  QCheckBox* ActivatePhoneSequenceCheckBox;
  QFrame* Bevel1;
  QLabel* PhoneNumberLbl;
  TEdit* PhoneNumberEdt;
  QLabel* FindingNumberSpeedLbl;
  TTrackBar* FindingNumberSpeedTrackBar;

  QWidget* TabSheet3;
  QCheckBox* ActivateTrinityTextCheckBox;
  QFrame* Bevel2;
  QLabel* WritingSpeedLbl;
  TTrackBar* WritingSpeedTrackBar;
  QLabel* TrinityTextLbl;
  QPlainTextEdit* TrinityTextMemo;
  TPanel* Panel1;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QToolButton* SpeedButton1;

  QCheckBox* ShowFPSCheckBox;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;
  QPushButton* DefaultBtn;

  void FormCreate();
  void LoadConfig();
  // False when a key could not be written; the error has been shown then.
  bool SaveConfig();
  void BtnClick(QObject* Sender);
  void CheckBoxClick(QObject* Sender);
  void PhoneNumberEdtKeyPress(QObject* Sender, char16_t& Key);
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
  virtual void ShowMessage(const QString& Title, const QString& Text);
  virtual void ShowError(const QString& Text);
  virtual void OpenLink(const QString& Url);
  // Asks where to save the sources archive, offering Suggested; empty when
  // the user cancels.
  virtual QString ChooseSourcesPath(const QString& Suggested);

  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void CreateControls();
  void SetMemoLines(const std::vector<std::string>& Lines);
  void UpdateFallingTextWidth();

  // Opens the file to save into; see the definition.
  platform::TMemIniFile OpenForSaving(const std::string& Target) const;

  TSettingsPath FPath;
  TSurfaceSize FScreen;
  int FFallingTextColumns = 0;
};

// Shows the dialog as the program's window and runs the message loop until
// it closes.
int RunConfigDialog(platform::TApplication& App, const TSettingsPath& Path);

}  // namespace zelmor
