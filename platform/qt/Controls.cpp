// The controls' common ground on the toolkit: conversions, painting
// through a device context, the base control and the dialog, whose keys
// follow the portable rules (ControlRules.h).
#include "platform/Controls.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "platform/ControlRules.h"
#include "platform/Text.h"
#include "platform/qt/ControlsImpl.h"

namespace platform {

namespace qt {

namespace {

// The key under which Attach stores a control's address on its widget and ControlOf reads it back;
// both must use the same name.
constexpr const char* CONTROL_PROPERTY = "platformControl";

// Frameless wins over MinimizeBox, which then has no effect on the flags.
Qt::WindowFlags DialogFlags(bool Frameless, bool MinimizeBox) {
  if (Frameless) return Qt::Dialog | Qt::FramelessWindowHint;
  // CustomizeWindowHint drops the toolkit's default decorations, so that the window gets just the
  // hints listed here.
  const Qt::WindowFlags Flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  // Window managers give dialogs no minimise box: a window with one is a
  // plain window.
  return MinimizeBox ? Flags | Qt::Window | Qt::WindowMinimizeButtonHint : Flags | Qt::Dialog;
}

}  // namespace

QString Q(const std::string& Bytes) {
  return QString::fromStdString(ShownText(Bytes));
}

std::u16string U16(const QString& Text) {
  return Text.toStdU16String();
}

QString FromU16(const std::u16string& Text) {
  return QString::fromStdU16String(Text);
}

QColor ToQColor(TColorRef C) {
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

TColorRef FromQColor(const QColor& C) {
  return RGB(uint8_t(C.red()), uint8_t(C.green()), uint8_t(C.blue()));
}

// An empty face keeps Base's families and a height of 0 keeps its size, while weight, italic,
// underline and strike-out are replaced each time. Heights of -13 and 13 both give 13 pixels.
QFont ToQFont(const TLogFont& Font, const QFont& Base) {
  QFont Result = Base;
  if (!Font.FaceName.empty()) {
    QStringList Families;
    for (const std::string& Family : FontFamilies(Font.FaceName)) Families << Q(Family);
    Result.setFamilies(Families);
  }
  if (Font.Height < 0) Result.setPixelSize(-Font.Height);
  if (Font.Height > 0) Result.setPixelSize(Font.Height);
  Result.setBold(Font.Weight >= FW_BOLD);
  Result.setItalic(Font.Italic);
  Result.setUnderline(Font.Underline);
  Result.setStrikeOut(Font.StrikeOut);
  return Result;
}

// QFontInfo names the family really in use, which may differ from the one asked for. Weights below
// bold come back as FW_NORMAL.
TLogFont FromQFont(const QFont& Font) {
  TLogFont Result;
  Result.FaceName = QFontInfo(Font).family().toStdString();
  // A font sized in points has a pixel size of -1 and yields 0 here, which ToQFont takes as "keep
  // the base's size".
  Result.Height = Font.pixelSize() > 0 ? -Font.pixelSize() : 0;
  Result.Weight = Font.bold() ? FW_BOLD : FW_NORMAL;
  Result.Italic = Font.italic();
  Result.Underline = Font.underline();
  Result.StrikeOut = Font.strikeOut();
  return Result;
}

void SetPaletteColour(QWidget* Widget, QPalette::ColorRole Role, const QColor& Colour) {
  QPalette Palette = Widget->palette();
  Palette.setColor(Role, Colour);
  Widget->setPalette(Palette);
}

QWidget* ParentWidget(TWinControl* Parent) {
  return Parent ? WidgetOf(*Parent) : nullptr;
}

// The walk starts at the widget itself, so a control's own widget finds that control at once; a
// null widget gives null.
TControl* ControlOwning(QWidget* Widget) {
  for (; Widget; Widget = Widget->parentWidget())
    if (TControl* Control = ControlOf(Widget)) return Control;
  return nullptr;
}

// A word-wrapped label keeps the width it was given and takes the height
// the toolkit gives it at that width.
void FitToCaption(TLabel& Label) {
  if (!Label.AutoSize()) return;
  auto* W = As<QLabel>(Label);
  if (!W->wordWrap()) {
    W->resize(W->sizeHint());
    return;
  }
  // The width last given is preferred to the present one, which an earlier fit without word wrap
  // may have changed.
  const int Given = Label.Impl().GivenWidth;
  // With the width pinned, adjustSize can change the height alone. The limits are opened again
  // afterwards, or a later SetBounds could not change the width.
  W->setFixedWidth(Given >= 0 ? Given : W->width());
  W->adjustSize();
  W->setMinimumWidth(0);
  W->setMaximumWidth(QWIDGETSIZE_MAX);
}

// A bitmap's pixels leave the top byte clear; the toolkit's opaque pixels
// have it set.
QImage ToQImage(const TBitmap32& Bitmap) {
  QImage Image(Bitmap.Width(), Bitmap.Height(), QImage::Format_RGB32);
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    const uint32_t* Source = Bitmap.ScanLine(Y);
    auto* Target = reinterpret_cast<uint32_t*>(Image.scanLine(Y));
    for (int X = 0; X < Bitmap.Width(); ++X) Target[X] = Source[X] | 0xFF000000u;
  }
  return Image;
}

// The key is compared with the whole source pixel before the top byte is set, so it must have that
// byte as the bitmap has it. With Key 0x00FF00FF, a pixel 0x00FF00FF becomes 0, wholly
// transparent, and 0x00FF0000 becomes the opaque 0xFFFF0000.
QImage ToKeyedQImage(const TBitmap32& Bitmap, uint32_t Key) {
  QImage Image(Bitmap.Width(), Bitmap.Height(), QImage::Format_ARGB32);
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    const uint32_t* Source = Bitmap.ScanLine(Y);
    auto* Target = reinterpret_cast<uint32_t*>(Image.scanLine(Y));
    for (int X = 0; X < Bitmap.Width(); ++X)
      Target[X] = Source[X] == Key ? 0u : Source[X] | 0xFF000000u;
  }
  return Image;
}

// Opens its own painter on the widget, so it belongs inside that widget's paint event, with no
// other painter active on it.
void ShowBitmap(QWidget& Widget, const TBitmap32& Bitmap) {
  QPainter(&Widget).drawImage(QPoint(0, 0), ToQImage(Bitmap));
}

bool IsEnter(const QKeyEvent& Event) {
  return Event.key() == Qt::Key_Return || Event.key() == Qt::Key_Enter;
}

void TDialogWidget::keyPressEvent(QKeyEvent* Event) {
  const bool Alt = Event->modifiers() & Qt::AltModifier;
  // Enter is accepted even when no button answers to it; otherwise QDialog would go on to look for
  // a default button of its own.
  if (IsEnter(*Event) && !Alt) {
    if (TButton* Button = EnterButton(FOwner, ControlOwning(focusWidget()))) Button->Click();
    Event->accept();
    return;
  }
  // Escape without a button does nothing, where QDialog would reject the dialog. With Alt held,
  // both keys go on to QDialog.
  if (Event->key() == Qt::Key_Escape && !Alt) {
    if (TButton* Button = EscapeButton(FOwner)) Button->Click();
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

// The order comes from NextInTabOrder, whose last argument asks for the way back, hence !Next. The
// reason for the focus is passed on because widgets act on it: a line edit selects its text when
// reached by Tab.
bool TDialogWidget::focusNextPrevChild(bool Next) {
  TControl* To = NextInTabOrder(FOwner, ControlOwning(focusWidget()), !Next);
  if (!To) return false;
  WidgetOf(*To)->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void TDialogWidget::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Spontaneous show events come from the window system, as when a minimised window is restored;
  // OnShow runs only when the program shows the dialog.
  if (!Event->spontaneous() && FOwner.OnShow) FOwner.OnShow();
}

}  // namespace qt

using namespace qt;

void TControl::TImpl::Attach(QWidget* NewWidget) {
  Widget = NewWidget;
  Widget->setObjectName(Q(Name));
  // The address is stored as that of a TControl, not of the derived class, because ControlOf casts
  // it back to exactly that type.
  Widget->setProperty(CONTROL_PROPERTY, QVariant::fromValue(static_cast<void*>(&Owner)));
}

// The QPointer turns null when its widget dies, whether here or with a parent widget, so a second
// call deletes null and does nothing. TDialog relies on this: its destructor releases first and
// TControl's calls again.
void TControl::TImpl::Release() {
  delete Widget.data();
}

QWidget* WidgetOf(const TControl& Control) {
  return Control.Impl().Widget.data();
}

// A widget without the property gives an invalid variant, whose value is a null pointer.
TControl* ControlOf(const QWidget* Widget) {
  return Widget ? static_cast<TControl*>(Widget->property(CONTROL_PROPERTY).value<void*>())
                : nullptr;
}

// Controls.

TControl::TControl(TWinControl* Parent, const std::string& Name)
    : FParent(Parent), FImpl(std::make_unique<TImpl>(*this, Name)) {}

TControl::~TControl() {
  FImpl->Release();
}

const std::string& TControl::Name() const {
  return FImpl->Name;
}

// Negative sizes become 0, also in GivenWidth, where -1 must go on meaning that no width was
// given.
void TControl::SetBounds(int Left, int Top, int Width, int Height) {
  FImpl->GivenWidth = std::max(0, Width);
  FImpl->Widget->setGeometry(Left, Top, std::max(0, Width), std::max(0, Height));
}
int TControl::Left() const {
  return FImpl->Widget->x();
}
int TControl::Top() const {
  return FImpl->Widget->y();
}
int TControl::Width() const {
  return FImpl->Widget->width();
}
int TControl::Height() const {
  return FImpl->Widget->height();
}
// Right and bottom lie just outside: Left 10 and Width 50 give a right edge of 60.
TRect TControl::BoundsRect() const {
  return {Left(), Top(), Left() + Width(), Top() + Height()};
}

// A child reports its own setting, even while the dialog around it is not shown; a window reports
// whether it is really shown.
bool TControl::Visible() const {
  QWidget* W = FImpl->Widget;
  return W->isWindow() ? W->isVisible() : !W->isHidden();
}
void TControl::SetVisible(bool Value) {
  FImpl->Widget->setVisible(Value);
}
bool TControl::Enabled() const {
  return FImpl->Widget->isEnabled();
}
void TControl::SetEnabled(bool Value) {
  FImpl->Widget->setEnabled(Value);
}

TLogFont TControl::Font() const {
  return FromQFont(FImpl->Widget->font());
}
// The present font is the base, so what the new one leaves open stays as it was. A label is then
// measured again, since its text now takes another size.
void TControl::SetFont(const TLogFont& Font) {
  FImpl->Widget->setFont(ToQFont(Font, FImpl->Widget->font()));
  if (auto* Label = dynamic_cast<TLabel*>(this)) FitToCaption(*Label);
}
TColorRef TControl::FontColor() const {
  return FromQColor(FImpl->Widget->palette().color(QPalette::WindowText));
}
void TControl::SetFontColor(TColorRef Colour) {
  // Different widgets draw their text with different roles, and PaintThroughContext takes
  // ButtonText; FontColor reads back WindowText alone, so the three are kept equal.
  for (const QPalette::ColorRole Role :
       {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    SetPaletteColour(FImpl->Widget, Role, ToQColor(Colour));
}
void TControl::SetCursor(TCursor Cursor) {
  FImpl->Widget->setCursor(Cursor == crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// True only while the window is active as well, unlike ActiveControl.
bool TControl::Focused() const {
  return FImpl->Widget->hasFocus();
}
void TControl::SetFocus() {
  FImpl->Widget->setFocus();
}
void TControl::Invalidate() {
  FImpl->Widget->update();
}

TWinControl::~TWinControl() = default;

// The dialog.

TDialog::TDialog() : TWinControl(nullptr, "") {
  // The base constructor makes no widget, so it is attached before anything else touches the
  // dialog.
  auto* Widget = new TDialogWidget(*this);
  Impl().Attach(Widget);
  Widget->setWindowFlags(DialogFlags(false, false));
}

TDialog::~TDialog() {
  // The widgets go first, while every control that hears of their end is
  // still whole.
  Impl().Release();
}

const std::string& TDialog::Caption() const {
  return Impl().Caption;
}
void TDialog::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  Impl().Widget->setWindowTitle(Q(Caption));
}
void TDialog::SetClientSize(int Width, int Height) {
  Impl().Widget->setFixedSize(Width, Height);
}
// The toolkit hides a window whose flags change, so a dialog already on screen has to be shown
// again afterwards.
void TDialog::SetBorderStyle(TBorderStyle Style) {
  auto* W = As<TDialogWidget>(*this);
  W->setWindowFlags(DialogFlags(Style == bsNone, W->MinimizeBox));
}
// The frame is remembered in the window flags alone; every style but bsNone reads back as
// bsSizeable.
TBorderStyle TDialog::BorderStyle() const {
  return Impl().Widget->windowFlags() & Qt::FramelessWindowHint ? bsNone : bsSizeable;
}
void TDialog::SetMinimizeBox(bool Value) {
  auto* W = As<TDialogWidget>(*this);
  // Kept apart from the flags, so that a choice made while frameless takes effect once
  // SetBorderStyle brings the frame back.
  W->MinimizeBox = Value;
  W->setWindowFlags(DialogFlags(BorderStyle() == bsNone, Value));
}
bool TDialog::MinimizeBox() const {
  return As<TDialogWidget>(*this)->MinimizeBox;
}
void TDialog::SetIcon(const TBitmap32& Icon) {
  Impl().Widget->setWindowIcon(QIcon(QPixmap::fromImage(ToQImage(Icon))));
}
void TDialog::SetEnterPressesButtons(bool Value) {
  auto* W = As<TDialogWidget>(*this);
  W->EnterPressesButtons = Value;
  // Nor does a button of such a dialog look like the one Enter presses.
  for (QPushButton* Button : W->findChildren<QPushButton*>()) {
    // This reaches the buttons that exist now. Turning the setting on again restores autoDefault,
    // but makes no button the default.
    Button->setAutoDefault(Value);
    if (!Value) Button->setDefault(false);
  }
}
bool TDialog::EnterPressesButtons() const {
  return As<TDialogWidget>(*this)->EnterPressesButtons;
}
void TDialog::SetColor(TColorRef Colour) {
  SetPaletteColour(Impl().Widget, QPalette::Window, ToQColor(Colour));
  Impl().Widget->setAutoFillBackground(true);
}
TColorRef TDialog::Color() const {
  return FromQColor(Impl().Widget->palette().color(QPalette::Window));
}
// Needs the final size first. On a 1920x1080 screen at the origin the centre is (959, 539); a
// 400x300 dialog has its own at (199, 149) and moves to (760, 390).
void TDialog::CentreOnScreen() {
  QWidget* W = Impl().Widget;
  if (const QScreen* Screen = QGuiApplication::primaryScreen())
    W->move(Screen->geometry().center() - W->rect().center());
}
int TDialog::PixelsPerInch() const {
  return Impl().Widget->logicalDpiY();
}

void TDialog::Show() {
  Impl().Widget->show();
}
void TDialog::Hide() {
  Impl().Widget->hide();
}
// Runs an event loop of its own until done is called, and returns the result given there:
// SetModalResult's value, or mrCancel when the dialog is rejected.
int TDialog::ShowModal() {
  auto* W = static_cast<TDialogWidget*>(Impl().Widget.data());
  W->setResult(mrNone);
  return W->exec();
}
int TDialog::ModalResult() const {
  return static_cast<QDialog*>(Impl().Widget.data())->result();
}
void TDialog::SetModalResult(int Result) {
  auto* W = static_cast<QDialog*>(Impl().Widget.data());
  // mrNone only clears the result and leaves the dialog open; any other value hides it and ends
  // ShowModal.
  if (Result == mrNone)
    W->setResult(mrNone);
  else
    W->done(Result);
}
void TDialog::Close() {
  Impl().Widget->close();
}

// The window remembers its focus widget while inactive, so this answers then too. Only that widget
// itself is asked, not those around it as in ControlOwning.
TControl* TDialog::ActiveControl() const {
  return ControlOf(Impl().Widget->focusWidget());
}

}  // namespace platform
