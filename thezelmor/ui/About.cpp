#include "thezelmor/ui/About.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "platform/Shell.h"
#include "thezelmor/core/Helpers.h"
#include "thezelmor/core/SettingsMap.h"
#include "thezelmor/ui/SettingsForm.h"
#include "thezelmor/ui/cgGradientPanel.h"
#include "thezelmor/ui/cgbuttons.h"

namespace thezelmor {

namespace {

constexpr int CLIENT_WIDTH = 440;
constexpr int CLIENT_HEIGHT = 302;
constexpr int LINE_POINTS = 12;
// The height of a label that does not size itself.
constexpr int DEFAULT_LABEL_HEIGHT = 17;
constexpr TColorRef BUTTON_FACE = 49408;  // red 0, green 193, blue 0

const QColor LIME(0, 255, 0);
const QColor RED(255, 0, 0);

QString Q(const char* Utf8) {
  return QString::fromUtf8(Utf8);
}

QFont CourierBold(int PixelHeight) {
  QFont Font;
  Font.setFamilies({Q("Courier New"), Q("Liberation Mono")});
  Font.setPixelSize(PixelHeight);
  Font.setBold(true);
  return Font;
}

void SetTextColour(QLabel* Label, const QColor& Colour) {
  QPalette Palette = Label->palette();
  Palette.setColor(QPalette::WindowText, Colour);
  Label->setPalette(Palette);
}

// A centred, transparent label on the gradient.
QLabel* NewLabel(QWidget* Parent, const char* Name, const char* Caption, const QRect& Rect,
                 int FontHeight) {
  auto* Label = new QLabel(Q(Caption), Parent);
  Label->setObjectName(Name);
  Label->setGeometry(Rect);
  Label->setFont(CourierBold(FontHeight));
  Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  SetTextColour(Label, LIME);
  return Label;
}

TcgColorBtn* NewColourButton(QWidget* Parent, const char* Name, const char* Caption, int X, int Y) {
  auto* Button = new TcgColorBtn(Parent);
  Button->setObjectName(Name);
  Button->setText(Q(Caption));
  Button->setGeometry(X, Y, 75, 25);
  Button->SetColor(BUTTON_FACE);
  return Button;
}

}  // namespace

TForm1::TForm1(QWidget* Owner) : QDialog(Owner) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setWindowTitle(Q("About The Zelmor Screen Saver"));
  setFixedSize(CLIENT_WIDTH, CLIENT_HEIGHT);
  QFont Font;
  Font.setFamilies({Q("MS Sans Serif"), Q("Liberation Sans")});
  Font.setPixelSize(11);
  setFont(Font);
  QPalette Palette = palette();
  Palette.setColor(QPalette::Window, Qt::black);
  setPalette(Palette);
  setAutoFillBackground(true);

  cgGradientPanel1 = new TcgGradientPanel(this);
  cgGradientPanel1->setObjectName("cgGradientPanel1");
  cgGradientPanel1->setGeometry(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT);
  cgGradientPanel1->SetStartColour(platform::RGB(0, 128, 0));
  cgGradientPanel1->SetEndColour(platform::RGB(0, 0, 0));
  cgGradientPanel1->SetBorderThickness(8);
  cgGradientPanel1->SetRotation(30);
  cgGradientPanel1->SetPeriod(0);
  cgGradientPanel1->SetPatternCentreX(0);
  cgGradientPanel1->SetPatternCentreY(0);
  cgGradientPanel1->SetShadeMode(cgSM_SATURATE);
  cgGradientPanel1->SetPerformanceMode(cgPM_LOWERMEMORY);

  Label1 = NewLabel(cgGradientPanel1, "Label1", "The Zelmor", {24, 16, 130, 23}, 21);
  Label2 = NewLabel(cgGradientPanel1, "Label2", "Screen Saver", {25, 48, 156, 23}, 21);
  Label9 =
      NewLabel(cgGradientPanel1, "Label9", "Version 1.15 - 08 October 2020", {32, 80, 300, 18}, 16);
  Label5 = NewLabel(cgGradientPanel1, "Label5", "Written by", {32, 104, 100, 18}, 16);

  Image1 = new QLabel(cgGradientPanel1);
  Image1->setObjectName("Image1");
  Image1->setGeometry(292, 48, 213, 209);
  Image1->setPixmap(QPixmap(Q(GLYPH_SHEET_RESOURCE)));
  Image1->hide();
  platform::LoadBitmap(GLYPH_SHEET_RESOURCE, FGlyphSheet);

  cgColorBtn1 = NewColourButton(cgGradientPanel1, "cgColorBtn1", "&Ok", 224, 260);
  cgColorBtn2 = NewColourButton(cgGradientPanel1, "cgColorBtn2", "&Settings", 136, 260);
  setTabOrder(cgColorBtn1, cgColorBtn2);
  connect(cgColorBtn1, &QPushButton::clicked, this, [this] { cgColorBtn1Click(); });
  connect(cgColorBtn2, &QPushButton::clicked, this, [this] { cgColorBtn2Click(); });

  SettingsReadPath = SettingsFileName();
  SettingsWritePath = platform::SettingsWritePath(SETTINGS_FILE_NAME, SETTINGS_FOLDER_NAME);

  FormCreate();

  Timer1 = new QTimer(this);
  Timer2 = new QTimer(this);
  for (QTimer* Timer : {Timer1, Timer2}) Timer->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
  Timer1->start();
  Timer2->start();
  cgColorBtn1->setFocus();
  if (const QScreen* Screen = QGuiApplication::primaryScreen())
    move(Screen->geometry().center() - rect().center());
}

TForm1::~TForm1() = default;

QLabel* TForm1::NewLine(const char* Name, int Top, bool AutoSize) {
  const int Height = MulDiv(LINE_POINTS, logicalDpiY(), 72);
  auto* Label = new QLabel(cgGradientPanel1);
  Label->setObjectName(Name);
  Label->setFont(CourierBold(Height));
  Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  SetTextColour(Label, LIME);
  Label->setGeometry(0, Top, CLIENT_WIDTH,
                     AutoSize ? Label->sizeHint().height() : DEFAULT_LABEL_HEIGHT);
  Label->setProperty("AutoSize", AutoSize);
  return Label;
}

void TForm1::FormCreate() {
  const int H = MulDiv(LINE_POINTS, logicalDpiY(), 72);
  const int B = Label5->y() + Label5->font().pixelSize();
  CreditLine1 = NewLine("CreditLine1", B, true);
  ImagesByLine = NewLine("ImagesByLine", B + 2 * H, true);
  ImagesByLine->setText(Q("Zelmor character images by"));
  ImagesByLine->adjustSize();
  ImagesByLine->setGeometry(0, ImagesByLine->y(), CLIENT_WIDTH, ImagesByLine->height());
  CreditLine2 = NewLine("CreditLine2", B + 3 * H, true);
  NoteLine1 = NewLine("NoteLine1", B + 5 * H, false);
  NoteLine2 = NewLine("NoteLine2", B + 6 * H, false);
  LinkLine = NewLine("LinkLine", B + 7 * H, false);
  SetTextColour(LinkLine, RED);
  QFont LinkFont = LinkLine->font();
  LinkFont.setUnderline(true);
  LinkLine->setFont(LinkFont);
  LinkLine->setCursor(Qt::PointingHandCursor);
  LinkLine->installEventFilter(this);

  // Every text line spans the box, so its text is centred across it.
  for (QLabel* Label : {Label1, Label2, Label5, NoteLine1, LinkLine, NoteLine2, Label9})
    Label->setGeometry(0, Label->y(), width(), Label->height());
}

QLabel* TForm1::Line(TCreditLine Which) const {
  switch (Which) {
    case clCreditLine1:
      return CreditLine1;
    case clCreditLine2:
      return CreditLine2;
    case clNoteLine1:
      return NoteLine1;
    case clNoteLine2:
      return NoteLine2;
    case clLinkLine:
      break;
  }
  return LinkLine;
}

void TForm1::FillLine(TCreditLine Which, int Copy) {
  QLabel* Label = Line(Which);
  const TDecoded Decoded = DecodeStoredLine(Which, Copy);
  // A damaged copy leaves the line as it was.
  if (Decoded.Status == 0) Label->setText(QString::fromStdString(Decoded.Text));
  // A line that sizes itself has shrunk to its text; it spans the box again.
  const int Height =
      Label->property("AutoSize").toBool() ? Label->sizeHint().height() : Label->height();
  Label->setGeometry(0, Label->y(), width(), Height);
}

void TForm1::FormShow() {
  FillLine(clCreditLine1, 1);
  FillLine(clCreditLine2, 1);
  FillLine(clNoteLine1, 0);
  FillLine(clNoteLine2, 0);
  FillLine(clLinkLine, 0);
}

void TForm1::Timer1Timer() {
  for (int L = 0; L < CREDIT_LINE_COUNT; ++L) FillLine(TCreditLine(L), 0);
}

void TForm1::Timer2Timer() {
  for (int L = 0; L < CREDIT_LINE_COUNT; ++L) FillLine(TCreditLine(L), 1);
}

void TForm1::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormShow();
}

void TForm1::cgColorBtn1Click() {
  accept();
}

void TForm1::cgColorBtn2Click() {
  std::unique_ptr<TSettings> Dialog(SettingsDlg ? SettingsDlg : CreateSettingsDialog());
  SettingsDlg = Dialog.get();
  SettingsDlg->SetControls(ShowSettings(Settings));
  if (SettingsDlg->exec() == QDialog::Accepted) {
    // The values go into memory only once the file holds them.
    if (const std::optional<TSettingsValues> Values = ReadBackSettings(SettingsDlg->Controls())) {
      if (SaveSettingsFile(SettingsReadPath, SettingsWritePath, *Values))
        Settings = *Values;
      else
        ShowError(Q("The settings could not be saved to \"%1\". Nothing was changed.")
                      .arg(QString::fromStdString(SettingsWritePath)));
    }
  }
  SettingsDlg = nullptr;
}

void TForm1::Label7aClick() {
  OpenLink(WEB_ADDRESS);
}

bool TForm1::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == LinkLine && Event->type() == QEvent::MouseButtonRelease) {
    const auto* Mouse = static_cast<QMouseEvent*>(Event);
    if (Mouse->button() == Qt::LeftButton &&
        LinkLine->rect().contains(Mouse->position().toPoint())) {
      Label7aClick();
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TForm1::keyPressEvent(QKeyEvent* Event) {
  // Neither button is the cancel button, so Escape means nothing to the box;
  // in configure mode it would otherwise end the program.
  if (Event->key() == Qt::Key_Escape) {
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

TSettings* TForm1::CreateSettingsDialog() {
  return new TSettings(this);
}

void TForm1::ShowError(const QString& Text) {
  QMessageBox::critical(this, windowTitle(), Text);
}

void TForm1::OpenLink(const std::string& Url) {
  platform::OpenUrl(Url);
}

}  // namespace thezelmor
