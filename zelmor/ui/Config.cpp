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
#include <iterator>
#include <map>
#include <string>
#include <type_traits>

#include "platform/Application.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "zelmor/core/FallingText.h"

namespace zelmor {

namespace {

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

TTrackBar* NewTrackBar(QWidget* Parent, const config::TPlace& Place) {
  auto* TrackBar = new TTrackBar(
      Place.Kind == config::kVerticalTrackBar ? Qt::Vertical : Qt::Horizontal, Parent);
  TrackBar->setObjectName(Place.Name);
  TrackBar->setGeometry(Place.Left, Place.Top, Place.Width, Place.Height);
  TrackBar->SetParams(Place.Min, Place.Max, Place.LineSize, Place.PageSize, Place.Frequency);
  return TrackBar;
}

QLabel* NewLink(QWidget* Parent, const char* Name, const char* Caption, const QRect& Rect) {
  auto* Link = new QLabel(Q(Caption), Parent);
  Link->setObjectName(Name);
  Link->setGeometry(Rect);
  QFont Font;
  Font.setFamilies({std::begin(config::LINK_FONT_FACES), std::end(config::LINK_FONT_FACES)});
  Font.setPixelSize(config::LINK_FONT_HEIGHT);
  Link->setFont(Font);
  QPalette Palette = Link->palette();
  Palette.setColor(QPalette::WindowText, QColor(0, 102, 204));
  Link->setPalette(Palette);
  return Link;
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

// A credit line is engraved: the highlight copy below, the shadow copy one
// pixel up and to the left over it.
QLabel* NewEngravedLabel(QWidget* Parent, const config::TPlace& Place) {
  QLabel* Label = NewLabel(Parent, Place.Name, Place.Caption, Place.Left, Place.Top);
  QPalette Palette = Label->palette();
  Palette.setColor(QPalette::WindowText,
                   Parent->palette().color(Place.Kind == config::kLightLabel ? QPalette::Light
                                                                             : QPalette::Dark));
  Label->setPalette(Palette);
  return Label;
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

QToolButton* NewSpeedButton(QWidget* Parent, const char* Name, const QRect& Rect) {
  auto* Button = new QToolButton(Parent);
  Button->setObjectName(Name);
  Button->setGeometry(Rect);
  Button->setAutoRaise(true);
  Button->setIcon(ArchiveIcon());
  Button->setIconSize(QSize(16, 16));
  return Button;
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
  setWindowTitle(Q(config::CAPTION));
  setWindowIcon(FormIcon());
  QFont Font;
  Font.setFamilies({std::begin(config::FONT_FACES), std::end(config::FONT_FACES)});
  Font.setPixelSize(config::FONT_HEIGHT);
  setFont(Font);

  CreateControls();
  FormCreate();

  if (const QScreen* Primary = QGuiApplication::primaryScreen()) {
    const QRect Area = Primary->availableGeometry();
    move(Area.center() - QPoint(width() / 2, height() / 2));
  }
}

QWidget* TConfigForm::CreateControl(const config::TPlace& Place, QWidget* Parent) {
  const QRect Rect(Place.Left, Place.Top, Place.Width, Place.Height);
  switch (Place.Kind) {
    case config::kLabel: {
      QLabel* Label = NewLabel(Parent, Place.Name, Place.Caption, Place.Left, Place.Top);
      if (Place.Width > 0) {
        Label->setWordWrap(true);
        Label->setFixedWidth(Place.Width);
        Label->adjustSize();
      }
      return Label;
    }
    case config::kLink:
      return NewLink(Parent, Place.Name, Place.Caption, Rect);
    case config::kComboBox: {
      auto* Box = new QComboBox(Parent);
      Box->setObjectName(Place.Name);
      Box->setGeometry(Rect);
      for (const char* Text : config::RESOLUTION_ITEMS) Box->addItem(Q(Text));
      return Box;
    }
    case config::kPageControl: {
      auto* Pages = new QTabWidget(Parent);
      Pages->setObjectName(Place.Name);
      Pages->setGeometry(Rect);
      return Pages;
    }
    case config::kPage: {
      auto* Page = new QWidget;
      Page->setObjectName(Place.Name);
      static_cast<QTabWidget*>(Parent)->addTab(Page, Q(Place.Caption));
      return Page;
    }
    case config::kTrackBar:
    case config::kVerticalTrackBar:
      return NewTrackBar(Parent, Place);
    case config::kEdit: {
      auto* Edit = new TEdit(Parent);
      Edit->setObjectName(Place.Name);
      Edit->setGeometry(Rect);
      Edit->SetMaxLength(Place.Max);
      return Edit;
    }
    case config::kCheckBox:
      return NewCheckBox(Parent, Place.Name, Place.Caption, Rect);
    case config::kBevel:
      return NewBevel(Parent, Place.Name, Rect);
    case config::kMemo: {
      auto* Memo = new QPlainTextEdit(Parent);
      Memo->setObjectName(Place.Name);
      Memo->setGeometry(Rect);
      Memo->setTabChangesFocus(true);
      return Memo;
    }
    case config::kPanel: {
      auto* Panel = new TPanel(Parent);
      Panel->setObjectName(Place.Name);
      Panel->setGeometry(Rect);
      return Panel;
    }
    case config::kLightLabel:
    case config::kShadowLabel:
      return NewEngravedLabel(Parent, Place);
    case config::kSpeedButton:
      return NewSpeedButton(Parent, Place.Name, Rect);
    case config::kButton:
      return NewButton(Parent, Place.Name, Place.Caption, Rect);
  }
  return nullptr;
}

void TConfigForm::CreateControls() {
  std::map<std::string, QWidget*> Made;
  for (const config::TPlace& Place : config::CONTROLS)
    Made[Place.Name] = CreateControl(Place, Place.Parent ? Made.at(Place.Parent) : this);
  const auto Take = [&Made](auto*& Member, const char* Name) {
    Member = static_cast<std::remove_reference_t<decltype(Member)>>(Made.at(Name));
  };
  Take(Label3, "Label3");
  Take(ResolCb, "ResolCb");
  Take(Label1, "Label1");
  Take(PageControl1, "PageControl1");
  Take(TabSheet1, "TabSheet1");
  Take(CharacterDensityLbl, "CharacterDensityLbl");
  Take(CharacterDensityTrackBar, "CharacterDensityTrackBar");
  Take(CharacterDensityDeltaTrackBar, "CharacterDensityDeltaTrackBar");
  Take(FallingSpeedLbl, "FallingSpeedLbl");
  Take(FallingSpeedTrackBar, "FallingSpeedTrackBar");
  Take(FallingSpeedDeltaTrackBar, "FallingSpeedDeltaTrackBar");
  Take(FallingCodeDurationLbl, "FallingCodeDurationLbl");
  Take(FallingCodeDurationTrackBar, "FallingCodeDurationTrackBar");
  Take(FallingCodeDurationDeltaTrackBar, "FallingCodeDurationDeltaTrackBar");
  Take(ChangingWindowFrequencyLbl, "ChangingWindowFrequencyLbl");
  Take(ChangingWindowFrequencyTrackBar, "ChangingWindowFrequencyTrackBar");
  Take(Label2, "Label2");
  Take(FallingTextEdt, "FallingTextEdt");
  Take(TabSheet2, "TabSheet2");
  Take(ActivatePhoneSequenceCheckBox, "ActivatePhoneSequenceCheckBox");
  Take(Bevel1, "Bevel1");
  Take(PhoneNumberLbl, "PhoneNumberLbl");
  Take(PhoneNumberEdt, "PhoneNumberEdt");
  Take(FindingNumberSpeedLbl, "FindingNumberSpeedLbl");
  Take(FindingNumberSpeedTrackBar, "FindingNumberSpeedTrackBar");
  Take(TabSheet3, "TabSheet3");
  Take(ActivateTrinityTextCheckBox, "ActivateTrinityTextCheckBox");
  Take(Bevel2, "Bevel2");
  Take(WritingSpeedLbl, "WritingSpeedLbl");
  Take(WritingSpeedTrackBar, "WritingSpeedTrackBar");
  Take(TrinityTextLbl, "TrinityTextLbl");
  Take(TrinityTextMemo, "TrinityTextMemo");
  Take(Panel1, "Panel1");
  Take(Label4, "Label4");
  Take(Label5, "Label5");
  Take(Label6, "Label6");
  Take(Label7, "Label7");
  Take(SpeedButton1, "SpeedButton1");
  Take(ShowFPSCheckBox, "ShowFPSCheckBox");
  Take(OkBtn, "OkBtn");
  Take(CancelBtn, "CancelBtn");
  Take(DefaultBtn, "DefaultBtn");

  Label1->installEventFilter(this);
  PhoneNumberEdt->OnKeyPress = [this](char16_t& Key) {
    PhoneNumberEdtKeyPress(PhoneNumberEdt, Key);
  };
  ShowFPSCheckBox->setVisible(false);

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
  setFixedSize(config::CLIENT_WIDTH, config::CLIENT_HEIGHT);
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
