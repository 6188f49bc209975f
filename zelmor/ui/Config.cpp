#include "zelmor/ui/Config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <string>

#include "platform/Application.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "zelmor/core/FallingText.h"

namespace zelmor {

namespace {

constexpr const char* LINK_ADDRESS = "www.example.org/zelmor";
constexpr const char* RESOLUTION_TEXTS[] = {
    "800  × 600",         "1024 × 768",         "1152 × 864",
    "1280 × 1024",        "1600 × 1200",        "1280 × 800  (宽屏)",
    "1440 × 900  (宽屏)", "1680 × 1050 (宽屏)", "1920 × 1200 (宽屏)"};

QString Q(const char* Utf8) {
  return QString::fromUtf8(Utf8);
}
QString Q(const std::string& Utf8) {
  return QString::fromStdString(Utf8);
}

QLabel* NewLabel(QWidget* Parent, const char* Name, const char* Caption, int X, int Y) {
  auto* Label = new QLabel(Q(Caption), Parent);
  Label->setObjectName(Name);
  Label->move(X, Y);
  Label->adjustSize();
  return Label;
}

// Windows track bars step by one and page by two unless told otherwise.
TTrackBar* NewTrackBar(QWidget* Parent, const char* Name, Qt::Orientation Orientation,
                       const QRect& Rect, int Min, int Max, int LineSize = 1, int PageSize = 2,
                       int Frequency = 1) {
  auto* TrackBar = new TTrackBar(Orientation, Parent);
  TrackBar->setObjectName(Name);
  TrackBar->setGeometry(Rect);
  TrackBar->SetParams(Min, Max, LineSize, PageSize, Frequency);
  return TrackBar;
}

QCheckBox* NewCheckBox(QWidget* Parent, const char* Name, const char* Caption, const QRect& Rect) {
  auto* CheckBox = new QCheckBox(Q(Caption), Parent);
  CheckBox->setObjectName(Name);
  CheckBox->setGeometry(Rect);
  return CheckBox;
}

QPushButton* NewButton(QWidget* Parent, const char* Name, const char* Caption, const QRect& Rect) {
  auto* Button = new QPushButton(Q(Caption), Parent);
  Button->setObjectName(Name);
  Button->setGeometry(Rect);
  Button->setAutoDefault(false);
  return Button;
}

QFrame* NewBevel(QWidget* Parent, const char* Name, const QRect& Rect) {
  auto* Bevel = new QFrame(Parent);
  Bevel->setObjectName(Name);
  Bevel->setGeometry(Rect);
  Bevel->setFrameShape(QFrame::Box);
  Bevel->setFrameShadow(QFrame::Sunken);
  return Bevel;
}

// One credit line, engraved: the highlight copy below, the shadow copy one
// pixel up and to the left over it.
void NewEngravedLine(QWidget* Parent, QLabel*& Light, QLabel*& Shadow, const char* LightName,
                     const char* ShadowName, const char* Caption, int X, int Y) {
  Light = NewLabel(Parent, LightName, Caption, X, Y);
  Shadow = NewLabel(Parent, ShadowName, Caption, X - 1, Y - 1);
  QPalette LightPalette = Light->palette();
  LightPalette.setColor(QPalette::WindowText, Parent->palette().color(QPalette::Light));
  Light->setPalette(LightPalette);
  QPalette ShadowPalette = Shadow->palette();
  ShadowPalette.setColor(QPalette::WindowText, Parent->palette().color(QPalette::Dark));
  Shadow->setPalette(ShadowPalette);
}

QIcon FormIcon() {
  QPixmap Pixmap(32, 32);
  Pixmap.fill(Qt::black);
  QPainter Painter(&Pixmap);
  QFont Font(Q("Liberation Mono"));
  Font.setPixelSize(11);
  Font.setBold(true);
  Painter.setFont(Font);
  const char* Columns[] = {"Z01", "7E4", "L9M"};
  for (int Column = 0; Column < 3; ++Column)
    for (int Row = 0; Row < 3; ++Row) {
      // Each column is brightest at its head, like the rain.
      Painter.setPen(QColor(0, 110 + 70 * Row, 40 + 20 * Row));
      Painter.drawText(QRect(2 + 10 * Column, 10 * Row, 10, 11), Qt::AlignCenter,
                       QString(QChar(Columns[Column][Row])));
    }
  return QIcon(Pixmap);
}

QIcon ArchiveIcon() {
  QPixmap Pixmap(16, 16);
  Pixmap.fill(Qt::transparent);
  QPainter Painter(&Pixmap);
  // A box with a downward arrow: unpacking to disk.
  Painter.setPen(QColor(90, 60, 20));
  Painter.setBrush(QColor(214, 170, 90));
  Painter.drawRect(1, 7, 13, 8);
  Painter.drawLine(1, 10, 14, 10);
  Painter.setPen(Qt::NoPen);
  Painter.setBrush(QColor(0, 120, 0));
  Painter.drawRect(6, 0, 4, 4);
  const QPoint Arrow[] = {{3, 4}, {12, 4}, {8, 9}, {7, 9}};
  Painter.drawPolygon(Arrow, 4);
  return QIcon(Pixmap);
}

// The controls remember the bytes each loaded text was read from, so that a
// text the user leaves alone is saved as it was read, even when it is no
// valid UTF-8 and shows replacement characters.
constexpr const char* LOADED_BYTES = "LoadedBytes";

void RememberBytes(QObject* Control, const std::vector<std::string>& Shown,
                   const std::vector<std::string>& Bytes) {
  QVariantMap Loaded;
  if (Shown.size() == Bytes.size())
    for (size_t I = 0; I < Shown.size(); ++I)
      if (!Loaded.contains(Q(Shown[I])))
        Loaded.insert(Q(Shown[I]), QByteArray::fromStdString(Bytes[I]));
  Control->setProperty(LOADED_BYTES, Loaded);
}

// The bytes to store for a text a control shows: those it was loaded from
// when it is unchanged. A line cannot hold NUL, CR or LF, so they go.
std::string BytesToStore(const QObject* Control, const std::string& Shown) {
  const QVariantMap Loaded = Control->property(LOADED_BYTES).toMap();
  const auto Found = Loaded.constFind(Q(Shown));
  std::string Text = Found != Loaded.constEnd() ? Found->toByteArray().toStdString() : Shown;
  std::erase_if(Text, [](char C) { return C == '\0' || C == '\r' || C == '\n'; });
  return Text;
}

}  // namespace

int DefaultResolutionIndex(int ScreenWidth, int ScreenHeight) {
  for (size_t Index = 0; Index < RESOLUTIONS.size(); ++Index)
    if (RESOLUTIONS[Index] == TSurfaceSize{ScreenWidth, ScreenHeight}) return int(Index);
  return 1;
}

bool PhoneNumberKeyAllowed(char16_t Key) {
  return (Key >= u'0' && Key <= u'9') || Key == 8 || Key == 9 || Key == 13;
}

// ---------------------------------------------------------------------------
// TConfigForm

TConfigForm::TConfigForm(const TSettingsPath& Path, QWidget* Parent)
    : TConfigForm(Path, TSurfaceSize{0, 0}, Parent) {}

TConfigForm::TConfigForm(const TSettingsPath& Path, TSurfaceSize Screen, QWidget* Parent)
    : QWidget(Parent), FPath(Path), FScreen(Screen) {
  if (FScreen.Width <= 0 || FScreen.Height <= 0) {
    const platform::TRect Rect = platform::PrimaryScreenRect();
    FScreen = {Rect.Width(), Rect.Height()};
  }
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(Q("配置Zelmor代码"));
  setWindowIcon(FormIcon());
  QFont Font;
  // The Chinese captions want a CJK face; the first one installed is used.
  Font.setFamilies({Q("宋体"), Q("SimSun"), Q("WenQuanYi Micro Hei"), Q("Noto Sans CJK SC")});
  Font.setPixelSize(12);
  setFont(Font);

  CreateControls();
  FormCreate();

  if (const QScreen* Primary = QGuiApplication::primaryScreen()) {
    const QRect Area = Primary->availableGeometry();
    move(Area.center() - QPoint(width() / 2, height() / 2));
  }
}

void TConfigForm::CreateControls() {
  Label3 = NewLabel(this, "Label3", "分辨率 :", 8, 8);
  ResolCb = new QComboBox(this);
  ResolCb->setObjectName("ResolCb");
  ResolCb->setGeometry(72, 4, 175, 20);
  for (const char* Text : RESOLUTION_TEXTS) ResolCb->addItem(Q(Text));

  Label1 = new QLabel(Q(LINK_ADDRESS), this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(256, 8, 129, 13);
  QFont LinkFont;
  LinkFont.setFamilies({Q("MS Sans Serif"), Q("Liberation Sans")});
  LinkFont.setPixelSize(11);
  Label1->setFont(LinkFont);
  QPalette LinkPalette = Label1->palette();
  LinkPalette.setColor(QPalette::WindowText, QColor(0, 102, 204));
  Label1->setPalette(LinkPalette);
  Label1->installEventFilter(this);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setGeometry(8, 32, 377, 273);

  TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  PageControl1->addTab(TabSheet1, Q("代码模拟"));
  CharacterDensityLbl = NewLabel(TabSheet1, "CharacterDensityLbl", "字符密度 :", 8, 16);
  CharacterDensityTrackBar = NewTrackBar(TabSheet1, "CharacterDensityTrackBar", Qt::Horizontal,
                                         {152, 12, 174, 38}, 14, 46, 4, 3, 4);
  CharacterDensityDeltaTrackBar =
      NewTrackBar(TabSheet1, "CharacterDensityDeltaTrackBar", Qt::Vertical, {328, 2, 33, 43}, 0, 4);
  FallingSpeedLbl = NewLabel(TabSheet1, "FallingSpeedLbl", "落下速度 :", 8, 64);
  FallingSpeedTrackBar = NewTrackBar(TabSheet1, "FallingSpeedTrackBar", Qt::Horizontal,
                                     {152, 60, 174, 38}, 42, 58, 2, 10, 2);
  FallingSpeedDeltaTrackBar =
      NewTrackBar(TabSheet1, "FallingSpeedDeltaTrackBar", Qt::Vertical, {328, 50, 33, 43}, 0, 4);
  FallingCodeDurationLbl =
      NewLabel(TabSheet1, "FallingCodeDurationLbl", "落下的代码持续时间 :", 8, 112);
  FallingCodeDurationTrackBar =
      NewTrackBar(TabSheet1, "FallingCodeDurationTrackBar", Qt::Horizontal, {152, 108, 174, 38}, 60,
                  300, 30, 60, 30);
  FallingCodeDurationDeltaTrackBar = NewTrackBar(TabSheet1, "FallingCodeDurationDeltaTrackBar",
                                                 Qt::Vertical, {328, 98, 33, 43}, 0, 4);
  ChangingWindowFrequencyLbl =
      NewLabel(TabSheet1, "ChangingWindowFrequencyLbl", "更新窗口的频率 :", 8, 162);
  ChangingWindowFrequencyLbl->setWordWrap(true);
  ChangingWindowFrequencyLbl->setFixedWidth(140);
  ChangingWindowFrequencyLbl->adjustSize();
  ChangingWindowFrequencyTrackBar =
      NewTrackBar(TabSheet1, "ChangingWindowFrequencyTrackBar", Qt::Horizontal, {152, 156, 174, 38},
                  6, 30, 5, 10, 3);
  Label2 = NewLabel(TabSheet1, "Label2", "（输入）下落的文字 :", 8, 192);
  FallingTextEdt = new TEdit(TabSheet1);
  FallingTextEdt->setObjectName("FallingTextEdt");
  FallingTextEdt->setGeometry(8, 212, 353, 20);
  FallingTextEdt->SetMaxLength(50);

  TabSheet2 = new QWidget;
  TabSheet2->setObjectName("TabSheet2");
  PageControl1->addTab(TabSheet2, Q("电话号码"));
  ActivatePhoneSequenceCheckBox =
      NewCheckBox(TabSheet2, "ActivatePhoneSequenceCheckBox", "激活电话号码", {8, 4, 225, 17});
  Bevel1 = NewBevel(TabSheet2, "Bevel1", {8, 24, 353, 105});
  PhoneNumberLbl = NewLabel(TabSheet2, "PhoneNumberLbl", "电话号码 :", 16, 44);
  PhoneNumberEdt = new TEdit(TabSheet2);
  PhoneNumberEdt->setObjectName("PhoneNumberEdt");
  PhoneNumberEdt->setGeometry(144, 40, 209, 20);
  PhoneNumberEdt->SetMaxLength(10);
  PhoneNumberEdt->OnKeyPress = [this](char16_t& Key) {
    PhoneNumberEdtKeyPress(PhoneNumberEdt, Key);
  };
  FindingNumberSpeedLbl = NewLabel(TabSheet2, "FindingNumberSpeedLbl", "搜寻数字的速度 :", 16, 84);
  FindingNumberSpeedTrackBar = NewTrackBar(TabSheet2, "FindingNumberSpeedTrackBar", Qt::Horizontal,
                                           {139, 80, 214, 45}, 0, 100, 10, 10, 10);

  TabSheet3 = new QWidget;
  TabSheet3->setObjectName("TabSheet3");
  PageControl1->addTab(TabSheet3, Q("崔妮蒂的书信"));
  ActivateTrinityTextCheckBox =
      NewCheckBox(TabSheet3, "ActivateTrinityTextCheckBox", "激活崔妮蒂的书信", {8, 4, 225, 17});
  Bevel2 = NewBevel(TabSheet3, "Bevel2", {8, 24, 353, 153});
  WritingSpeedLbl = NewLabel(TabSheet3, "WritingSpeedLbl", "写书信速度 :", 16, 36);
  WritingSpeedTrackBar = NewTrackBar(TabSheet3, "WritingSpeedTrackBar", Qt::Horizontal,
                                     {96, 32, 257, 45}, 40, 100, 5, 10, 5);
  TrinityTextLbl = NewLabel(TabSheet3, "TrinityTextLbl", "文字 :", 16, 84);
  TrinityTextMemo = new QPlainTextEdit(TabSheet3);
  TrinityTextMemo->setObjectName("TrinityTextMemo");
  TrinityTextMemo->setGeometry(56, 80, 289, 81);
  TrinityTextMemo->setTabChangesFocus(true);
  Panel1 = new TPanel(TabSheet3);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(8, 182, 353, 59);
  NewEngravedLine(Panel1, Label4, Label5, "Label4", "Label5", "Zelmor 代码雨屏幕保护程序", 12, 12);
  NewEngravedLine(Panel1, Label6, Label7, "Label6", "Label7", "程序源代码: 请按右边的按钮", 12, 34);
  SpeedButton1 = new QToolButton(Panel1);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setGeometry(322, 30, 23, 22);
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setIcon(ArchiveIcon());
  SpeedButton1->setIconSize(QSize(16, 16));

  ShowFPSCheckBox = NewCheckBox(this, "ShowFPSCheckBox", "Show FPS", {8, 312, 97, 17});
  ShowFPSCheckBox->setVisible(false);
  OkBtn = NewButton(this, "OkBtn", "确定", {144, 320, 75, 25});
  CancelBtn = NewButton(this, "CancelBtn", "取消", {228, 320, 75, 25});
  DefaultBtn = NewButton(this, "DefaultBtn", "默认", {312, 320, 75, 25});

  connect(ResolCb, &QComboBox::activated, this, [this] { ResolCbChange(); });
  for (QPushButton* Button : {OkBtn, CancelBtn, DefaultBtn})
    connect(Button, &QPushButton::clicked, this, [this, Button] { BtnClick(Button); });
  for (QCheckBox* CheckBox : {ActivatePhoneSequenceCheckBox, ActivateTrinityTextCheckBox})
    connect(CheckBox, &QCheckBox::toggled, this, [this, CheckBox] { CheckBoxClick(CheckBox); });
  for (TTrackBar* TrackBar :
       {CharacterDensityTrackBar, CharacterDensityDeltaTrackBar, FallingSpeedTrackBar,
        FallingSpeedDeltaTrackBar, FallingCodeDurationTrackBar, FallingCodeDurationDeltaTrackBar,
        ChangingWindowFrequencyTrackBar})
    connect(TrackBar, &QSlider::valueChanged, this, [this] { TrackBarChange(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TConfigForm::FormCreate() {
  Label1->setCursor(Qt::PointingHandCursor);
  setFixedSize(DefaultBtn->x() + DefaultBtn->width() + 8, OkBtn->y() + OkBtn->height() + 8);
  PageControl1->setCurrentIndex(0);
  LoadConfig();
  TrackBarChange();
}

void TConfigForm::LoadConfig() {
  const platform::TIniFile Ini(FPath.CfgFile);
  const TZelmorSettings Settings = ReadSettings(Ini);
  const int Resolution = Ini.ReadInteger("Common", "Resolution",
                                         DefaultResolutionIndex(FScreen.Width, FScreen.Height));
  ResolCb->setCurrentIndex(Resolution >= 0 && Resolution < ResolCb->count() ? Resolution : -1);
  ShowFPSCheckBox->setChecked(Settings.ShowFPS);
  // The sliders keep hand-edited values within their ranges.
  CharacterDensityTrackBar->setValue(Settings.CharacterDensity);
  CharacterDensityDeltaTrackBar->setValue(Settings.CharacterDensityDelta);
  FallingSpeedTrackBar->setValue(Settings.FallingSpeed);
  FallingSpeedDeltaTrackBar->setValue(Settings.FallingSpeedDelta);
  FallingCodeDurationTrackBar->setValue(Settings.FallingCodeDuration);
  FallingCodeDurationDeltaTrackBar->setValue(Settings.FallingCodeDurationDelta);
  ChangingWindowFrequencyTrackBar->setValue(Settings.ChangingWindowFrequency);
  FallingTextEdt->setText(Q(Settings.FallingText));
  ActivatePhoneSequenceCheckBox->setChecked(Settings.PhoneSequenceEnabled);
  PhoneNumberEdt->setText(Q(Settings.PhoneNumber));
  RememberBytes(PhoneNumberEdt, {PhoneNumberEdt->text().toStdString()}, {Settings.PhoneNumber});
  FindingNumberSpeedTrackBar->setValue(Settings.FindingNumberSpeed);
  ActivateTrinityTextCheckBox->setChecked(Settings.TrinityTextEnabled);
  WritingSpeedTrackBar->setValue(Settings.WritingSpeed);
  SetMemoLines(Settings.Lines);
  RememberBytes(TrinityTextMemo, MemoLines(), Settings.Lines);
  CheckBoxClick(ActivatePhoneSequenceCheckBox);
  CheckBoxClick(ActivateTrinityTextCheckBox);
}

// Settings read from a file the dialog cannot write (one shipped beside an
// installed program) start the user's own file, so that no key is lost.
platform::TMemIniFile TConfigForm::OpenForSaving(const std::string& Target) const {
  platform::TMemIniFile Ini(Target);
  if (Ini.State() != platform::TIniFileState::Missing || FPath.CfgFile == Target) return Ini;
  platform::TMemIniFile Shipped(FPath.CfgFile);
  if (Shipped.State() == platform::TIniFileState::Missing) return Ini;
  Shipped.Rename(Target);
  return Shipped;
}

bool TConfigForm::SaveConfig() {
  UpdateFallingTextWidth();
  const std::string FallingText =
      NormaliseFallingText(FallingTextEdt->text().toStdString(), FFallingTextColumns);

  const std::string Target = FPath.CfgWriteFile.empty() ? FPath.CfgFile : FPath.CfgWriteFile;
  // All keys go into the image first and reach the file in one replacement:
  // a save is whole or leaves the file as it was.
  platform::TMemIniFile Ini = OpenForSaving(Target);
  bool Ok =
      Ini.WriteInteger("Common", "Resolution", ResolCb->currentIndex()) &&
      Ini.WriteBool("Common", "ShowFPS", ShowFPSCheckBox->isChecked()) &&
      Ini.WriteInteger("Code", "CharacterDensity", CharacterDensityTrackBar->value()) &&
      Ini.WriteInteger("Code", "CharacterDensityDelta", CharacterDensityDeltaTrackBar->value()) &&
      Ini.WriteInteger("Code", "FallingSpeed", FallingSpeedTrackBar->value()) &&
      Ini.WriteInteger("Code", "FallingSpeedDelta", FallingSpeedDeltaTrackBar->value()) &&
      Ini.WriteInteger("Code", "FallingCodeDuration", FallingCodeDurationTrackBar->value()) &&
      Ini.WriteInteger("Code", "FallingCodeDurationDelta",
                       FallingCodeDurationDeltaTrackBar->value()) &&
      Ini.WriteInteger("Code", "ChangingWindowFrequency",
                       ChangingWindowFrequencyTrackBar->value()) &&
      Ini.WriteString("Code", "FallingText", FallingText) &&
      Ini.WriteBool("Phone", "PhoneSequenceEnabled", ActivatePhoneSequenceCheckBox->isChecked()) &&
      Ini.WriteString("Phone", "PhoneNumber",
                      BytesToStore(PhoneNumberEdt, PhoneNumberEdt->text().toStdString())) &&
      Ini.WriteInteger("Phone", "FindingNumberSpeed", FindingNumberSpeedTrackBar->value()) &&
      Ini.WriteBool("Trinity", "TrinityTextEnabled", ActivateTrinityTextCheckBox->isChecked()) &&
      Ini.WriteInteger("Trinity", "WritingSpeed", WritingSpeedTrackBar->value());

  if (Ok) {
    std::vector<std::string> Lines = MemoLines();
    std::erase_if(Lines, [](const std::string& Line) { return Line.empty(); });
    if (Lines.empty()) Lines.assign(DEFAULT_LETTER_LINES.begin(), DEFAULT_LETTER_LINES.end());
    SetMemoLines(Lines);
    for (size_t I = 0; Ok && I < Lines.size(); ++I)
      Ok = Ini.WriteString("Trinity", "Line" + std::to_string(I),
                           BytesToStore(TrinityTextMemo, Lines[I]));
    // Lines of a longer letter saved before go, up to the first gap.
    for (size_t N = Lines.size(); Ok && Ini.ValueExists("Trinity", "Line" + std::to_string(N)); ++N)
      Ok = Ini.DeleteKey("Trinity", "Line" + std::to_string(N));
  }
  Ok = Ok && platform::EnsureFolderFor(Target) && Ini.UpdateFile();

  if (!Ok)
    ShowError(Q("Unable to write to ") + QFile::decodeName(QByteArray::fromStdString(Target)));
  // The next save reads what this one wrote.
  if (Ok) FPath.CfgFile = Target;
  return Ok;
}

void TConfigForm::BtnClick(QObject* Sender) {
  if (Sender == OkBtn) {
    if (SaveConfig()) close();
  } else if (Sender == CancelBtn) {
    close();
  } else if (Sender == DefaultBtn) {
    const TZelmorSettings Defaults;
    CharacterDensityTrackBar->setValue(Defaults.CharacterDensity);
    CharacterDensityDeltaTrackBar->setValue(Defaults.CharacterDensityDelta);
    FallingSpeedTrackBar->setValue(Defaults.FallingSpeed);
    FallingSpeedDeltaTrackBar->setValue(Defaults.FallingSpeedDelta);
    FallingCodeDurationTrackBar->setValue(Defaults.FallingCodeDuration);
    FallingCodeDurationDeltaTrackBar->setValue(Defaults.FallingCodeDurationDelta);
    ChangingWindowFrequencyTrackBar->setValue(Defaults.ChangingWindowFrequency);
    FallingTextEdt->setText(Q(Defaults.FallingText));
    PhoneNumberEdt->setText(Q(Defaults.PhoneNumber));
    FindingNumberSpeedTrackBar->setValue(Defaults.FindingNumberSpeed);
    WritingSpeedTrackBar->setValue(Defaults.WritingSpeed);
    ShowFPSCheckBox->setChecked(false);
    ActivatePhoneSequenceCheckBox->setChecked(true);
    ActivateTrinityTextCheckBox->setChecked(true);
    SetMemoLines({DEFAULT_LETTER_LINES.begin(), DEFAULT_LETTER_LINES.end()});
  }
  CheckBoxClick(ActivatePhoneSequenceCheckBox);
  CheckBoxClick(ActivateTrinityTextCheckBox);
}

void TConfigForm::CheckBoxClick(QObject* Sender) {
  if (Sender == ActivatePhoneSequenceCheckBox) {
    const bool On = ActivatePhoneSequenceCheckBox->isChecked();
    for (QWidget* Control :
         {static_cast<QWidget*>(PhoneNumberLbl), static_cast<QWidget*>(PhoneNumberEdt),
          static_cast<QWidget*>(FindingNumberSpeedLbl),
          static_cast<QWidget*>(FindingNumberSpeedTrackBar)})
      Control->setEnabled(On);
  } else if (Sender == ActivateTrinityTextCheckBox) {
    const bool On = ActivateTrinityTextCheckBox->isChecked();
    for (QWidget* Control :
         {static_cast<QWidget*>(WritingSpeedLbl), static_cast<QWidget*>(WritingSpeedTrackBar),
          static_cast<QWidget*>(TrinityTextLbl), static_cast<QWidget*>(TrinityTextMemo)})
      Control->setEnabled(On);
  }
}

void TConfigForm::PhoneNumberEdtKeyPress(QObject*, char16_t& Key) {
  if (!PhoneNumberKeyAllowed(Key)) Key = 0;
}

void TConfigForm::TrackBarChange() {
  const std::pair<TTrackBar*, TTrackBar*> Pairs[] = {
      {CharacterDensityTrackBar, CharacterDensityDeltaTrackBar},
      {FallingSpeedTrackBar, FallingSpeedDeltaTrackBar},
      {FallingCodeDurationTrackBar, FallingCodeDurationDeltaTrackBar}};
  for (const auto& [Main, Delta] : Pairs) {
    const int Half = Main->singleStep() * Delta->value() / 2;
    Main->SetSelection(Main->value() - Half, Main->value() + Half);
  }
}

void TConfigForm::ResolCbChange() {
  UpdateFallingTextWidth();
  FallingTextEdt->setText(
      Q(NormaliseFallingText(FallingTextEdt->text().toStdString(), FFallingTextColumns)));
}

void TConfigForm::Label1Click() {
  // A bare address like the caption is taken the way a browser's address
  // bar would take it.
  OpenLink(QUrl::fromUserInput(Label1->text()).toString());
}

void TConfigForm::SpeedButton1Click() {
  ShowMessage(Q(APPLICATION_TITLE), Q(SOURCES_MESSAGE));
  // The program's own folder may be the system's, so the user says where
  // the archive goes, starting from their home folder.
  const QString Chosen = ChooseSourcesPath(QDir::homePath() + "/" + Q(SOURCES_FILE_NAME));
  if (Chosen.isEmpty()) return;
  if (!WriteSourcesArchive(QFile::encodeName(Chosen).toStdString()))
    ShowError(Q("Cannot create file \"") + Chosen + Q("\"."));
}

bool TConfigForm::WriteSourcesArchive(const std::string& Path) {
  QFile Resource(Q(SOURCES_RESOURCE));
  if (!Resource.open(QIODevice::ReadOnly)) return false;
  const QByteArray Bytes = Resource.readAll();
  return platform::WriteFileAtomic(Path, Bytes.toStdString());
}

std::vector<std::string> TConfigForm::MemoLines() const {
  QString Text = TrinityTextMemo->toPlainText();
  Text.replace(Q("\r\n"), Q("\n")).replace(QChar('\r'), QChar('\n'));
  std::vector<std::string> Lines;
  if (Text.isEmpty()) return Lines;
  // A line break at the very end starts no further line.
  if (Text.endsWith(QChar('\n'))) Text.chop(1);
  for (const QString& Line : Text.split(QChar('\n'))) Lines.push_back(Line.toStdString());
  return Lines;
}

void TConfigForm::SetMemoLines(const std::vector<std::string>& Lines) {
  QStringList List;
  for (const std::string& Line : Lines) List << Q(Line);
  TrinityTextMemo->setPlainText(List.join(QChar('\n')));
}

void TConfigForm::UpdateFallingTextWidth() {
  FFallingTextColumns = FallingTextWidth(ResolCb->currentIndex(), FScreen.Width, FScreen.Height);
}

void TConfigForm::ShowMessage(const QString& Title, const QString& Text) {
  // A line feed with a carriage return after it is one line break.
  QString Shown = Text;
  Shown.replace(Q("\n\r"), Q("\n"));
  QMessageBox Box(QMessageBox::NoIcon, Title, Shown, QMessageBox::Ok, this);
  Box.exec();
}

void TConfigForm::ShowError(const QString& Text) {
  QMessageBox::critical(this, Q(APPLICATION_TITLE), Text);
}

void TConfigForm::OpenLink(const QString& Url) {
  platform::OpenUrl(Url.toStdString());
}

QString TConfigForm::ChooseSourcesPath(const QString& Suggested) {
  return QFileDialog::getSaveFileName(this, Q(APPLICATION_TITLE), Suggested, Q("7z (*.7z)"));
}

int RunConfigDialog(platform::TApplication& App, const TSettingsPath& Path) {
  TConfigForm Form(Path);
  Form.show();
  return App.Run();
}

bool TConfigForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Label1 && Event->type() == QEvent::MouseButtonRelease) {
    const auto* Mouse = static_cast<QMouseEvent*>(Event);
    if (Mouse->button() == Qt::LeftButton && Label1->rect().contains(Mouse->position().toPoint())) {
      Label1Click();
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

}  // namespace zelmor
