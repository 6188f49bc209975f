#pragma once
// The About box of TheZelmor: title, version and credit lines over a green
// gradient, a link to the product's web page, and the way to the settings.
// In run mode it is made hidden and carries the glyph sheet for the rain.
#include <QDialog>
#include <string>

#include "platform/Bitmap.h"
#include "thezelmor/core/Credits.h"
#include "thezelmor/core/GlyphAtlas.h"
#include "thezelmor/core/Settings.h"

class QLabel;
class QTimer;

namespace thezelmor {

class TcgColorBtn;
class TcgGradientPanel;
class TSettings;

constexpr const char* WEB_ADDRESS = "https://example.org/thezelmor";

class TForm1 : public QDialog {
 public:
  explicit TForm1(QWidget* Owner = nullptr);
  ~TForm1() override;

  TcgGradientPanel* cgGradientPanel1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label9;
  QLabel* Label5;
  // Never shown: it holds the glyph sheet.
  QLabel* Image1;
  TcgColorBtn* cgColorBtn1;  // "&Ok"
  TcgColorBtn* cgColorBtn2;  // "&Settings"
  QTimer* Timer1;
  QTimer* Timer2;

  QLabel* CreditLine1 = nullptr;
  QLabel* ImagesByLine = nullptr;
  QLabel* CreditLine2 = nullptr;
  QLabel* NoteLine1 = nullptr;
  QLabel* NoteLine2 = nullptr;
  QLabel* LinkLine = nullptr;

  // The glyph sheet as a bitmap for the rain; empty while there is none.
  const platform::TBitmap32& GlyphSheet() const { return FGlyphSheet; }

  // The settings the exchange shows; a save that succeeds replaces them.
  TSettingsValues Settings;
  // Where the settings exchange reads the file and where it writes it.
  std::string SettingsReadPath;
  std::string SettingsWritePath;
  // The settings dialog while the exchange runs.
  TSettings* SettingsDlg = nullptr;

  void FormCreate();
  void FormShow();
  void Timer1Timer();
  void Timer2Timer();
  void cgColorBtn1Click();
  void cgColorBtn2Click();
  void Label7aClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  // What the box reaches outside itself through; tests replace them.
  virtual TSettings* CreateSettingsDialog();
  virtual void ShowError(const QString& Text);
  virtual void OpenLink(const std::string& Url);

 private:
  QLabel* NewLine(const char* Name, int Top, bool AutoSize);
  QLabel* Line(TCreditLine Which) const;
  void FillLine(TCreditLine Which, int Copy);

  platform::TBitmap32 FGlyphSheet;
};

}  // namespace thezelmor
