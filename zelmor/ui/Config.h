#pragma once
// The settings dialog of Zelmor: three tabs over the settings file, with
// sliders kept in their ranges, the falling text shaped to the chosen
// resolution and the program's own sources written out on request.
#include <QFrame>
#include <QLineEdit>
#include <QSlider>
#include <QWidget>
#include <functional>
#include <string>

#include "zelmor/src/Global.h"

class QCheckBox;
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

// A slider that can show a selected band of values in its channel, and that
// draws its channel the same way on every style.
class TTrackBar : public QSlider {
 public:
  TTrackBar(Qt::Orientation Orientation, QWidget* Parent);

  // Min, Max, the arrow-key step, the page step and the tick spacing.
  void SetParams(int Min, int Max, int LineSize, int PageSize, int Frequency);
  void SetSelection(int Start, int End);
  int SelStart() const { return FSelStart; }
  int SelEnd() const { return FSelEnd; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  int FSelStart = 0;
  int FSelEnd = 0;
};

// A one-line edit whose typed, pasted and dropped characters each pass
// OnKeyPress (which clears a character to discard it) and whose length the
// user cannot take past MaxLength. Text set by the program is taken whole.
class TEdit : public QLineEdit {
 public:
  explicit TEdit(QWidget* Parent);

  std::function<void(char16_t& Key)> OnKeyPress;
  void SetMaxLength(int MaxLength) { FMaxLength = MaxLength; }
  int MaxLength() const { return FMaxLength; }

  // Inserts Text at the cursor as the user's own input, filtered and limited.
  void TypeText(const QString& Text);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;

 private:
  // Text less the characters that OnKeyPress or the edit refuses.
  QString KeptCharacters(const QString& Text);

  int FMaxLength = 0;
};

// A panel with a raised inner and a lowered outer bevel.
class TPanel : public QFrame {
 public:
  explicit TPanel(QWidget* Parent);

 protected:
  void paintEvent(QPaintEvent* Event) override;
};

// The dialog. It is meant to be the program's only window: closing it in any
// way ends the program, and only the OK button writes the settings file
// named by CfgFile.
class TConfigForm : public QWidget {
 public:
  explicit TConfigForm(QWidget* Parent = nullptr);
  // For a screen of the given size instead of the primary screen's.
  TConfigForm(TSurfaceSize Screen, QWidget* Parent);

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

  // The lines of the letter box, as they will be written.
  std::vector<std::string> MemoLines() const;
  // Writes the embedded sources archive to Path, atomically.
  static bool WriteSourcesArchive(const std::string& Path);

 protected:
  // How the dialog talks to the user and the desktop; tests replace them.
  virtual void ShowMessage(const QString& Title, const QString& Text);
  virtual void ShowError(const QString& Text);
  virtual void OpenLink(const QString& Url);

  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void CreateControls();
  void SetMemoLines(const std::vector<std::string>& Lines);
  void UpdateFallingTextWidth();

  TSurfaceSize FScreen;
};

// Shows the dialog as the program's window and runs the message loop until
// it closes.
int RunConfigDialog(platform::TApplication& App);

}  // namespace zelmor
