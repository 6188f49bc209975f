#pragma once
// The tabbed settings dialog of TheZelmor. It shows and reads back the
// settings through its controls; the About box runs the exchange with the
// process-wide settings and the file.
#include <QDialog>
#include <QLineEdit>
#include <string>

#include "thezelmor/core/SettingsMap.h"

class QCheckBox;
class QColorDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace thezelmor {

// A one-line edit whose length limit holds back what the user types, pastes
// or drops, never a text the program sets. It keeps the bytes its text was
// set from, so that a text the user leaves alone reads back as those bytes,
// even when they are no valid UTF-8 and show replacement characters.
class TEdit : public QLineEdit {
 public:
  explicit TEdit(QWidget* Parent);

  void SetMaxLength(int MaxLength) { FMaxLength = MaxLength; }
  int MaxLength() const { return FMaxLength; }

  // Shows Bytes, read as UTF-8, and remembers them.
  void SetBytes(const std::string& Bytes);
  // The bytes the text was set from while it shows what they showed; the
  // text as UTF-8 once the user has changed it.
  std::string Bytes() const;

  // Inserts Text at the cursor as the user's own input, limited.
  void TypeText(const QString& Text);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;

 private:
  int FMaxLength = 0;
  std::string FBytes;
  QString FShown;
};

class TSettings : public QDialog {
 public:
  explicit TSettings(QWidget* Owner = nullptr);

  QPushButton* Button1;  // "&Defaults"
  QPushButton* Button2;  // "&Ok"
  QPushButton* Button3;  // "&Cancel"
  QTabWidget* TabbedNotebook1;
  QColorDialog* ColorDialog1;

  QWidget* IntroPage;
  QGroupBox* GroupBox3;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QGroupBox* GroupBox4;
  QRadioButton* RadioButton4;
  QRadioButton* RadioButton5;
  QGroupBox* GroupBox1;
  QLabel* Label2;
  TEdit* Edit1;
  QGroupBox* GroupBox2;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QRadioButton* RadioButton3;
  TEdit* Edit2;

  QWidget* CodePage;
  QGroupBox* GroupBox5;
  QLabel* Label1;
  QSlider* TrackBar1;
  QLabel* Label3;
  QSlider* TrackBar2;
  QGroupBox* GroupBox6;
  QSlider* TrackBar3;
  QGroupBox* GroupBox7;
  QLabel* Label4;
  QFrame* Panel1;
  QPushButton* Button4;
  QLabel* Label5;
  QFrame* Panel2;
  QPushButton* Button5;

  QWidget* PowerPage;
  QGroupBox* GroupBox8;
  QLabel* Label6;
  TEdit* Edit3;
  QLabel* Label7;
  QCheckBox* CheckBox3;
  QCheckBox* LowPriorityCheckbox;
  QLabel* Label8;

  // The working copy of the two colours: red, green, blue each.
  std::array<int, 3> CodeColour{};
  std::array<int, 3> HighlightColour{};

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
  void showEvent(QShowEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  // How the dialog asks and tells the user; tests replace them.
  virtual bool ChooseColour(QColor& Colour);
  virtual void ShowMessage(const QString& Text);

 private:
  void CreateControls();
  void SelectColour(QFrame* Panel, std::array<int, 3>& Colour);
};

}  // namespace thezelmor
