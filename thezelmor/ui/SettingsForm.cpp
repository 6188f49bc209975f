#include "thezelmor/ui/SettingsForm.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <memory>

namespace thezelmor {

namespace {

QString Q(const char* Utf8) {
  return QString::fromUtf8(Utf8);
}

QFont DialogFont() {
  QFont Font;
  Font.setFamilies({Q("MS Sans Serif"), Q("Liberation Sans")});
  Font.setPixelSize(11);
  return Font;
}

QPushButton* NewButton(QWidget* Parent, const char* Name, const char* Caption, const QRect& Rect) {
  auto* Button = new QPushButton(Q(Caption), Parent);
  Button->setObjectName(Name);
  Button->setGeometry(Rect);
  // Enter and Escape have no meaning for the dialog as a whole.
  Button->setAutoDefault(false);
  return Button;
}

QGroupBox* NewGroup(QWidget* Parent, const char* Name, const char* Caption, const QRect& Rect) {
  auto* Group = new QGroupBox(Q(Caption), Parent);
  Group->setObjectName(Name);
  Group->setGeometry(Rect);
  return Group;
}

QCheckBox* NewCheckBox(QWidget* Parent, const char* Name, const char* Caption, const QRect& Rect) {
  auto* CheckBox = new QCheckBox(Q(Caption), Parent);
  CheckBox->setObjectName(Name);
  CheckBox->setGeometry(Rect);
  return CheckBox;
}

QRadioButton* NewRadio(QWidget* Parent, const char* Name, const char* Caption, const QRect& Rect) {
  auto* Radio = new QRadioButton(Q(Caption), Parent);
  Radio->setObjectName(Name);
  Radio->setGeometry(Rect);
  return Radio;
}

QLabel* NewLabel(QWidget* Parent, const char* Name, const char* Caption, int X, int Y) {
  auto* Label = new QLabel(Q(Caption), Parent);
  Label->setObjectName(Name);
  Label->move(X, Y);
  Label->adjustSize();
  return Label;
}

TEdit* NewEdit(QWidget* Parent, const char* Name, const char* Text, const QRect& Rect,
               int MaxLength) {
  auto* Edit = new TEdit(Parent);
  Edit->setObjectName(Name);
  Edit->setGeometry(Rect);
  Edit->SetMaxLength(MaxLength);
  Edit->SetBytes(Text);
  return Edit;
}

// Text less the characters a user cannot enter into a one-line edit.
QString Printable(const QString& Text) {
  QString Kept;
  for (const QChar Char : Text)
    if (Char.isPrint()) Kept += Char;
  return Kept;
}

QSlider* NewTrackBar(QWidget* Parent, const char* Name, const QRect& Rect, int Min, int Max,
                     bool Ticks) {
  auto* TrackBar = new QSlider(Qt::Horizontal, Parent);
  TrackBar->setObjectName(Name);
  TrackBar->setGeometry(Rect);
  TrackBar->setRange(Min, Max);
  TrackBar->setPageStep(2);
  TrackBar->setTickPosition(Ticks ? QSlider::TicksBelow : QSlider::NoTicks);
  TrackBar->setTickInterval(1);
  return TrackBar;
}

QFrame* NewSwatch(QWidget* Parent, const char* Name, const QRect& Rect) {
  auto* Panel = new QFrame(Parent);
  Panel->setObjectName(Name);
  Panel->setGeometry(Rect);
  Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel->setLineWidth(1);
  Panel->setAutoFillBackground(true);
  return Panel;
}

// Tabs as narrow as their captions allow, so that the three pages' tabs fit
// the notebook's width side by side as they do on the platform.
class TCompactTabStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option,
                  const QWidget* Widget) const override {
    if (Metric == PM_TabBarTabHSpace) return 14;
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }
};

QColor Composed(const std::array<int, 3>& Colour) {
  // Only the low byte of each part counts.
  return QColor(Colour[0] & 0xFF, Colour[1] & 0xFF, Colour[2] & 0xFF);
}

void SetSwatch(QFrame* Panel, const QColor& Colour) {
  QPalette Palette = Panel->palette();
  Palette.setColor(QPalette::Window, Colour);
  Panel->setPalette(Palette);
}

}  // namespace

TEdit::TEdit(QWidget* Parent) : QLineEdit(Parent) {}

void TEdit::SetBytes(const std::string& Bytes) {
  setText(QString::fromStdString(Bytes));
  FBytes = Bytes;
  FShown = text();
}

std::string TEdit::Bytes() const {
  return text() == FShown ? FBytes : text().toStdString();
}

void TEdit::TypeText(const QString& Text) {
  if (isReadOnly()) return;
  QString Kept = Printable(Text);
  // A text set longer than the limit takes nothing until the user has
  // shortened it below the limit.
  if (FMaxLength > 0) {
    const int Room = FMaxLength - int(text().size() - selectedText().size());
    Kept.truncate(std::max(0, Room));
  }
  if (!Kept.isEmpty()) insert(Kept);
}

void TEdit::keyPressEvent(QKeyEvent* Event) {
  if (Event->matches(QKeySequence::Paste)) {
    TypeText(QGuiApplication::clipboard()->text());
    Event->accept();
    return;
  }
  const QString Text = Event->text();
  const bool Printed = !Text.isEmpty() && Printable(Text) == Text;
  if (Printed && !(Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    TypeText(Text);
    Event->accept();
    return;
  }
  // Editing and moving keys work as usual.
  QLineEdit::keyPressEvent(Event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* Event) {
  std::unique_ptr<QMenu> Menu(createStandardContextMenu());
  for (QAction* Action : Menu->actions())
    if (Action->objectName() == QLatin1String("edit-paste")) {
      disconnect(Action, &QAction::triggered, nullptr, nullptr);
      connect(Action, &QAction::triggered, this,
              [this] { TypeText(QGuiApplication::clipboard()->text()); });
    }
  Menu->exec(Event->globalPos());
}

void TEdit::mouseReleaseEvent(QMouseEvent* Event) {
  QClipboard* Clipboard = QGuiApplication::clipboard();
  if (Event->button() == Qt::MiddleButton && Clipboard->supportsSelection()) {
    setCursorPosition(cursorPositionAt(Event->position().toPoint()));
    TypeText(Clipboard->text(QClipboard::Selection));
    Event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(Event);
}

void TEdit::dropEvent(QDropEvent* Event) {
  // Moving text within the edit adds no characters.
  if (Event->source() == this || !Event->mimeData()->hasText()) {
    QLineEdit::dropEvent(Event);
    return;
  }
  setCursorPosition(cursorPositionAt(Event->position().toPoint()));
  TypeText(Event->mimeData()->text());
  Event->acceptProposedAction();
}

void TEdit::inputMethodEvent(QInputMethodEvent* Event) {
  if (Event->commitString().isEmpty() || isReadOnly() || FMaxLength <= 0) {
    QLineEdit::inputMethodEvent(Event);
    return;
  }
  // A commit may replace text around the cursor; what it adds is held to
  // the same limit as typing, and the composition is left to the edit.
  const int Remaining = int(text().size() - selectedText().size());
  const int Cursor = hasSelectedText() ? selectionStart() : cursorPosition();
  const int From = std::clamp(Cursor + Event->replacementStart(), 0, Remaining);
  const int Replaced = std::clamp(Event->replacementLength(), 0, Remaining - From);
  QString Kept = Event->commitString();
  Kept.truncate(std::max(0, FMaxLength - (Remaining - Replaced)));
  QInputMethodEvent Limited(Event->preeditString(), Event->attributes());
  Limited.setCommitString(Kept, Event->replacementStart(), Event->replacementLength());
  QLineEdit::inputMethodEvent(&Limited);
  Event->setAccepted(Limited.isAccepted());
}

TSettings::TSettings(QWidget* Owner) : QDialog(Owner) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(Q("The Zelmor Settings"));
  setFont(DialogFont());
  setFixedSize(290, 386);
  CreateControls();
  FormCreate();
}

void TSettings::CreateControls() {
  Button1 = NewButton(this, "Button1", "&Defaults", {32, 356, 75, 25});
  Button2 = NewButton(this, "Button2", "&Ok", {120, 356, 75, 25});
  Button3 = NewButton(this, "Button3", "&Cancel", {206, 356, 75, 25});
  TabbedNotebook1 = new QTabWidget(this);
  TabbedNotebook1->setObjectName("TabbedNotebook1");
  TabbedNotebook1->setGeometry(8, 8, 273, 341);
  auto* TabStyle = new TCompactTabStyle;
  TabStyle->setParent(TabbedNotebook1);
  TabbedNotebook1->tabBar()->setStyle(TabStyle);
  ColorDialog1 = new QColorDialog(this);
  ColorDialog1->setObjectName("ColorDialog1");

  IntroPage = new QWidget;
  TabbedNotebook1->addTab(IntroPage, Q("Intro Sequence"));
  GroupBox3 = NewGroup(IntroPage, "GroupBox3", "General", {4, 4, 257, 69});
  CheckBox1 =
      NewCheckBox(GroupBox3, "CheckBox1", "Show The Zelmor title sequence", {12, 20, 177, 17});
  CheckBox2 = NewCheckBox(GroupBox3, "CheckBox2", "Show trace program sequence", {12, 40, 177, 17});
  GroupBox4 = NewGroup(IntroPage, "GroupBox4", "Displayed Date and Time", {4, 80, 257, 65});
  RadioButton4 = NewRadio(GroupBox4, "RadioButton4", "Date/Time from movie", {12, 20, 153, 17});
  RadioButton5 = NewRadio(GroupBox4, "RadioButton5", "Current date/time", {12, 40, 113, 17});
  RadioButton4->setChecked(true);
  GroupBox1 = NewGroup(IntroPage, "GroupBox1", "Trace Program Phone Number", {4, 152, 257, 57});
  Label2 = NewLabel(GroupBox1, "Label2", "(10 digits with spaces allowed)", 12, 24);
  Edit1 = NewEdit(GroupBox1, "Edit1", "5550690", {172, 20, 73, 21}, 20);
  GroupBox2 = NewGroup(IntroPage, "GroupBox2", "Displayed Name", {4, 216, 257, 89});
  RadioButton1 = NewRadio(GroupBox2, "RadioButton1", "Use 'Neo' as name", {12, 20, 113, 17});
  RadioButton2 = NewRadio(GroupBox2, "RadioButton2", "Use computer user name", {12, 40, 149, 17});
  // Wide enough for its caption in our font, short of the name's edit box.
  RadioButton3 = NewRadio(GroupBox2, "RadioButton3", "Use specified name", {12, 60, 140, 17});
  RadioButton2->setChecked(true);
  Edit2 = NewEdit(GroupBox2, "Edit2", "Neo", {156, 56, 89, 21}, 25);

  CodePage = new QWidget;
  TabbedNotebook1->addTab(CodePage, Q("Code Emulation"));
  GroupBox5 = NewGroup(CodePage, "GroupBox5", "Speed Settings", {4, 4, 257, 89});
  Label1 = NewLabel(GroupBox5, "Label1", "Scroll Speed", 12, 24);
  TrackBar1 = NewTrackBar(GroupBox5, "TrackBar1", {80, 20, 169, 25}, 0, SPEED_POSITION_MAX, false);
  Label3 = NewLabel(GroupBox5, "Label3", "Variability", 12, 56);
  TrackBar2 =
      NewTrackBar(GroupBox5, "TrackBar2", {80, 52, 169, 25}, 0, VARIANCE_POSITION_MAX, false);
  GroupBox6 = NewGroup(CodePage, "GroupBox6", "Density", {4, 100, 257, 61});
  TrackBar3 = NewTrackBar(GroupBox6, "TrackBar3", {8, 20, 241, 33}, DENSITY_POSITION_MIN,
                          DENSITY_POSITION_MAX, true);
  GroupBox7 = NewGroup(CodePage, "GroupBox7", "Colour", {4, 172, 257, 101});
  Label4 = NewLabel(GroupBox7, "Label4", "Code ", 12, 28);
  Panel1 = NewSwatch(GroupBox7, "Panel1", {84, 24, 73, 25});
  Button4 = NewButton(GroupBox7, "Button4", "Select...", {168, 24, 75, 25});
  Label5 = NewLabel(GroupBox7, "Label5", "Highlight", 12, 64);
  Panel2 = NewSwatch(GroupBox7, "Panel2", {84, 60, 73, 25});
  Button5 = NewButton(GroupBox7, "Button5", "Select...", {168, 60, 75, 25});

  PowerPage = new QWidget;
  TabbedNotebook1->addTab(PowerPage, Q("Power Save"));
  GroupBox8 = NewGroup(PowerPage, "GroupBox8", "Power Save", {8, 8, 249, 233});
  Label6 = NewLabel(GroupBox8, "Label6", "Suspend After", 16, 26);
  Edit3 = NewEdit(GroupBox8, "Edit3", "0", {96, 24, 49, 21}, 0);
  Label7 = NewLabel(GroupBox8, "Label7", "minutes", 160, 26);
  CheckBox3 = NewCheckBox(GroupBox8, "CheckBox3", "Use Escape/LMB Exit", {16, 64, 145, 17});
  LowPriorityCheckbox =
      NewCheckBox(GroupBox8, "LowPriorityCheckbox", "Use Low Priority Process", {16, 96, 185, 17});
  Label8 = new QLabel(Q("In version 1.15 the screensaver runs with higher priority.  Tick this to "
                        "save power by running the screensaver in low priority.  This can cause "
                        "visual issues if your computer is busy during idle."),
                      GroupBox8);
  Label8->setObjectName("Label8");
  Label8->setGeometry(16, 120, 217, 73);
  Label8->setWordWrap(true);
  Label8->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  setTabOrder(Button3, TabbedNotebook1);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
}

void TSettings::SetControls(const TSettingsControls& C) {
  CheckBox1->setChecked(C.CheckBox1);
  CheckBox2->setChecked(C.CheckBox2);
  Edit1->SetBytes(C.Edit1);
  Edit2->SetBytes(C.Edit2);
  QRadioButton* const Names[] = {RadioButton1, RadioButton2, RadioButton3};
  Names[std::clamp(C.NameChoice, 0, 2)]->setChecked(true);
  (C.DateChoice == 0 ? RadioButton4 : RadioButton5)->setChecked(true);
  CodeColour = C.CodeColour;
  HighlightColour = C.HighlightColour;
  // The track bars keep positions outside their ranges at the nearest end.
  TrackBar1->setValue(C.TrackBar1);
  TrackBar2->setValue(C.TrackBar2);
  TrackBar3->setValue(C.TrackBar3);
  Edit3->SetBytes(C.Edit3);
  CheckBox3->setChecked(C.CheckBox3);
  LowPriorityCheckbox->setChecked(C.LowPriorityCheckbox);
}

TSettingsControls TSettings::Controls() const {
  TSettingsControls C;
  C.CheckBox1 = CheckBox1->isChecked();
  C.CheckBox2 = CheckBox2->isChecked();
  C.Edit1 = Edit1->Bytes();
  C.Edit2 = Edit2->Bytes();
  C.NameChoice = RadioButton1->isChecked() ? 0 : RadioButton2->isChecked() ? 1 : 2;
  C.DateChoice = RadioButton4->isChecked() ? 0 : 1;
  C.CodeColour = CodeColour;
  C.HighlightColour = HighlightColour;
  C.TrackBar1 = TrackBar1->value();
  C.TrackBar2 = TrackBar2->value();
  C.TrackBar3 = TrackBar3->value();
  C.Edit3 = Edit3->text().toStdString();
  C.CheckBox3 = CheckBox3->isChecked();
  C.LowPriorityCheckbox = LowPriorityCheckbox->isChecked();
  return C;
}

void TSettings::FormCreate() {
  TabbedNotebook1->setCurrentIndex(0);
}

void TSettings::FormShow() {
  SetSwatch(Panel1, Composed(CodeColour));
  SetSwatch(Panel2, Composed(HighlightColour));
}

void TSettings::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormShow();
}

void TSettings::keyPressEvent(QKeyEvent* Event) {
  // No button is the default or the cancel button, so Escape means nothing to
  // the dialog as a whole; only "&Cancel" or closing the window cancels.
  if (Event->key() == Qt::Key_Escape) {
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TSettings::Button1Click() {
  SetControls(DefaultControls());
  FormShow();
}

void TSettings::Button2Click() {
  // A power-save delay that is no number would otherwise be lost on the way
  // to the file; the user corrects it here instead.
  if (!ParseSuspendAfter(Edit3->text().toStdString())) {
    ShowMessage(Q("\"%1\" is not a whole number. Please enter the minutes after which "
                  "the screensaver suspends (0 for never).")
                    .arg(Edit3->text()));
    TabbedNotebook1->setCurrentWidget(PowerPage);
    Edit3->setFocus();
    Edit3->selectAll();
    return;
  }
  accept();
}

void TSettings::Button3Click() {
  reject();
}

void TSettings::Button4Click() {
  SelectColour(Panel1, CodeColour);
}

void TSettings::Button5Click() {
  SelectColour(Panel2, HighlightColour);
}

void TSettings::SelectColour(QFrame* Panel, std::array<int, 3>& Colour) {
  QColor Chosen = Panel->palette().color(QPalette::Window);
  if (!ChooseColour(Chosen)) return;
  Colour = {Chosen.red(), Chosen.green(), Chosen.blue()};
  FormShow();
}

bool TSettings::ChooseColour(QColor& Colour) {
  ColorDialog1->setCurrentColor(Colour);
  if (ColorDialog1->exec() != QDialog::Accepted) return false;
  Colour = ColorDialog1->selectedColor();
  return true;
}

void TSettings::ShowMessage(const QString& Text) {
  QMessageBox::warning(this, windowTitle(), Text);
}

}  // namespace thezelmor
