#include "platform/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

#include "platform/ControlAccess.h"
#include "platform/ControlPaint.h"
#include "platform/Text.h"
#include "platform/qt/ControlWidget.h"

namespace platform {

namespace {

constexpr const char* CONTROL_PROPERTY = "platformControl";

// What a control shows for the bytes it is given (see Text.h).
QString Q(const std::string& Bytes) {
  return QString::fromStdString(ShownText(Bytes));
}

QColor ToQColor(TColorRef C) {
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

TColorRef FromQColor(const QColor& C) {
  return RGB(uint8_t(C.red()), uint8_t(C.green()), uint8_t(C.blue()));
}

// The families that stand in for the classic faces where they are missing.
QStringList Families(const std::string& Face) {
  QStringList List{Q(Face)};
  if (Face == "MS Sans Serif") List << "Liberation Sans";
  if (Face == "Courier New") List << "Liberation Mono";
  if (Face == "宋体" || Face == "SimSun")
    List = QStringList{"宋体", "SimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC"};
  return List;
}

QFont ToQFont(const TLogFont& Font, const QFont& Base) {
  QFont Result = Base;
  if (!Font.FaceName.empty()) Result.setFamilies(Families(Font.FaceName));
  if (Font.Height < 0) Result.setPixelSize(-Font.Height);
  if (Font.Height > 0) Result.setPixelSize(Font.Height);
  Result.setBold(Font.Weight >= FW_BOLD);
  Result.setItalic(Font.Italic);
  Result.setUnderline(Font.Underline);
  Result.setStrikeOut(Font.StrikeOut);
  return Result;
}

TLogFont FromQFont(const QFont& Font) {
  TLogFont Result;
  Result.FaceName = QFontInfo(Font).family().toStdString();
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

template <class W>
W* As(const TControl& Control) {
  return static_cast<W*>(WidgetOf(Control));
}

// A label that sizes itself fits its caption; a word-wrapped one keeps the
// width it was given and takes the height the toolkit gives it at that
// width.
void FitToCaption(TLabel& Label) {
  if (!Label.AutoSize()) return;
  auto* W = As<QLabel>(Label);
  if (!W->wordWrap()) {
    W->resize(W->sizeHint());
    return;
  }
  const int Given = Label.Impl().GivenWidth;
  W->setFixedWidth(Given >= 0 ? Given : W->width());
  W->adjustSize();
  W->setMinimumWidth(0);
  W->setMaximumWidth(QWIDGETSIZE_MAX);
}

QString Printable(const QString& Text) {
  QString Kept;
  for (const QChar Char : Text)
    if (Char.isPrint()) Kept += Char;
  return Kept;
}

// Paints a control through a device context over a bitmap of its size and
// hands the bitmap to Show.
template <class F, class S>
void PaintThroughContext(QWidget& Widget, F&& Paint, S&& Show) {
  TBitmap32 Bitmap(Widget.width(), Widget.height());
  if (Bitmap.Empty()) return;
  TDeviceContext DC(Bitmap);
  DC.SelectObject(CreateFontIndirect(FromQFont(Widget.font())));
  DC.SetTextColor(FromQColor(Widget.palette().color(QPalette::ButtonText)));
  Paint(DC);
  Show(Bitmap);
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

void ShowBitmap(QWidget& Widget, const TBitmap32& Bitmap) {
  QPainter(&Widget).drawImage(QPoint(0, 0), ToQImage(Bitmap));
}

// The bitmap with its pixels of colour Key left transparent.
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

// Paints part of a control through a device context: on a bitmap filled
// with a colour none of Used is, which stays transparent, so that only the
// pixels drawn cover what lies beneath.
template <class F>
void PaintOver(QWidget& Widget, QPainter& Painter, std::initializer_list<TColorRef> Used,
               F&& Paint) {
  TBitmap32 Bitmap(Widget.width(), Widget.height());
  if (Bitmap.Empty()) return;
  uint32_t Key = RGBPixel(255, 0, 255);
  while (std::find(Used.begin(), Used.end(), PixelToColorRef(Key)) != Used.end()) --Key;
  Bitmap.Fill(Key);
  TDeviceContext DC(Bitmap);
  Paint(DC);
  Painter.drawImage(QPoint(0, 0), ToKeyedQImage(Bitmap, Key));
}

}  // namespace

namespace {

bool IsEnter(const QKeyEvent& Event) {
  return Event.key() == Qt::Key_Return || Event.key() == Qt::Key_Enter;
}

Qt::WindowFlags DialogFlags(bool Frameless, bool MinimizeBox) {
  if (Frameless) return Qt::Dialog | Qt::FramelessWindowHint;
  const Qt::WindowFlags Flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  // Window managers give dialogs no minimise box: a window with one is a
  // plain window.
  return MinimizeBox ? Flags | Qt::Window | Qt::WindowMinimizeButtonHint : Flags | Qt::Dialog;
}

class TDialogWidget final : public QDialog {
 public:
  explicit TDialogWidget(TDialog& Owner) : FOwner(Owner) {}
  bool MinimizeBox = false;
  bool EnterPressesButtons = true;

  void reject() override { done(mrCancel); }

 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    if (IsEnter(*Event) && !EnterPressesButtons) {
      Event->accept();
      return;
    }
    // Escape belongs to the cancel button; a dialog without one ignores it.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
      for (QPushButton* Button : findChildren<QPushButton*>())
        if (auto* Control = dynamic_cast<TButton*>(ControlOf(Button));
            Control && Control->Cancel() && Button->isEnabled() && Button->isVisible()) {
          Button->click();
          break;
        }
      Event->accept();
      return;
    }
    QDialog::keyPressEvent(Event);
  }
  void showEvent(QShowEvent* Event) override {
    QDialog::showEvent(Event);
    if (!Event->spontaneous() && FOwner.OnShow) FOwner.OnShow();
  }

 private:
  TDialog& FOwner;
};

class TLabelWidget final : public QLabel {
 public:
  TLabelWidget(TLabel& Owner, QWidget* Parent) : QLabel(Parent), FOwner(Owner) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* Event) override {
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) &&
        FOwner.OnClick) {
      FOwner.OnClick();
      return;
    }
    QLabel::mouseReleaseEvent(Event);
  }

 private:
  TLabel& FOwner;
};

class TButtonWidget final : public QPushButton {
 public:
  TButtonWidget(TButton& Owner, QWidget* Parent) : QPushButton(Parent), FOwner(Owner) {
    setFocusPolicy(Qt::StrongFocus);
    // Enter presses the button that has the focus, as on the platform,
    // unless the dialog keeps Enter from its buttons.
    const auto* Dialog = dynamic_cast<TDialogWidget*>(window());
    setAutoDefault(!Dialog || Dialog->EnterPressesButtons);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* Now) { FocusChanged(Now); });
  }
  bool OwnerDraw = false;

 protected:
  void paintEvent(QPaintEvent* Event) override {
    if (!OwnerDraw) {
      QPushButton::paintEvent(Event);
      return;
    }
    PaintThroughContext(
        *this,
        [this](TDeviceContext& DC) { TButtonAccess::Draw(FOwner, DC, isDown(), hasFocus()); },
        [this](const TBitmap32& Bitmap) { ShowBitmap(*this, Bitmap); });
  }
  void changeEvent(QEvent* Event) override {
    QPushButton::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::EnabledChange) update();
  }
  void keyPressEvent(QKeyEvent* Event) override {
    // Left to the dialog, which keeps Enter from every button.
    if (const auto* Dialog = dynamic_cast<TDialogWidget*>(window());
        Dialog && !Dialog->EnterPressesButtons && IsEnter(*Event)) {
      Event->ignore();
      return;
    }
    QPushButton::keyPressEvent(Event);
  }
  void focusOutEvent(QFocusEvent* Event) override {
    QPushButton::focusOutEvent(Event);
    // The toolkit hands the default role back to the first button that had
    // the focus in a dialog without a default button; only a button marked
    // default keeps it.
    for (QPushButton* Button : window()->findChildren<QPushButton*>())
      if (const auto* Control = dynamic_cast<TButton*>(ControlOf(Button));
          Control && Button->isDefault() && !Button->hasFocus() && !Control->Default())
        Button->setDefault(false);
  }

 private:
  void FocusChanged(QWidget* Now) {
    const bool OtherControl =
        Now && Now != this && Now->window() == window() && !qobject_cast<QAbstractButton*>(Now);
    TButtonAccess::SetActive(FOwner, Now == this || (FOwner.Default() && OtherControl));
  }

  TButton& FOwner;
};

class TEditWidget final : public QLineEdit {
 public:
  TEditWidget(TEdit& Owner, QWidget* Parent) : QLineEdit(Parent), FOwner(Owner) {}
  int MaxLength = 0;
  std::string Bytes;
  QString Shown;

  // Inserts Text at the cursor as the user's own input, filtered and
  // limited.
  void TypeText(const QString& Text) {
    if (isReadOnly()) return;
    QString Kept = KeptCharacters(Text);
    // A text set longer than the limit takes nothing until the user has
    // shortened it below the limit.
    if (MaxLength > 0) {
      const int Room = MaxLength - int(text().size() - selectedText().size());
      Kept.truncate(std::max(0, Room));
    }
    if (!Kept.isEmpty()) insert(Kept);
  }

 protected:
  void keyPressEvent(QKeyEvent* Event) override {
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
  void contextMenuEvent(QContextMenuEvent* Event) override {
    std::unique_ptr<QMenu> Menu(createStandardContextMenu());
    for (QAction* Action : Menu->actions())
      if (Action->objectName() == QLatin1String("edit-paste")) {
        disconnect(Action, &QAction::triggered, nullptr, nullptr);
        connect(Action, &QAction::triggered, this,
                [this] { TypeText(QGuiApplication::clipboard()->text()); });
      }
    Menu->exec(Event->globalPos());
  }
  void mouseReleaseEvent(QMouseEvent* Event) override {
    QClipboard* Clipboard = QGuiApplication::clipboard();
    if (Event->button() == Qt::MiddleButton && Clipboard->supportsSelection()) {
      setCursorPosition(cursorPositionAt(Event->position().toPoint()));
      TypeText(Clipboard->text(QClipboard::Selection));
      Event->accept();
      return;
    }
    QLineEdit::mouseReleaseEvent(Event);
  }
  void dropEvent(QDropEvent* Event) override {
    // Moving text within the edit adds no characters.
    if (Event->source() == this || !Event->mimeData()->hasText()) {
      QLineEdit::dropEvent(Event);
      return;
    }
    setCursorPosition(cursorPositionAt(Event->position().toPoint()));
    TypeText(Event->mimeData()->text());
    Event->acceptProposedAction();
  }
  void inputMethodEvent(QInputMethodEvent* Event) override {
    if (Event->commitString().isEmpty() || isReadOnly()) {
      QLineEdit::inputMethodEvent(Event);
      return;
    }
    // A commit may come with the next composition or replace text around
    // the cursor; either way its characters pass the same filter and limit
    // as typed ones, and the composition is left to the edit.
    QString Kept = KeptCharacters(Event->commitString());
    if (MaxLength > 0) {
      const int Remaining = int(text().size() - selectedText().size());
      const int Cursor = hasSelectedText() ? selectionStart() : cursorPosition();
      const int From = std::clamp(Cursor + Event->replacementStart(), 0, Remaining);
      const int Replaced = std::clamp(Event->replacementLength(), 0, Remaining - From);
      Kept.truncate(std::max(0, MaxLength - (Remaining - Replaced)));
    }
    QInputMethodEvent Filtered(Event->preeditString(), Event->attributes());
    Filtered.setCommitString(Kept, Event->replacementStart(), Event->replacementLength());
    QLineEdit::inputMethodEvent(&Filtered);
    Event->setAccepted(Filtered.isAccepted());
  }

 private:
  // Text less the characters that OnKeyPress or the edit refuses; control
  // characters never enter the text.
  QString KeptCharacters(const QString& Text) const {
    QString Kept;
    for (const QChar Char : Text) {
      char16_t Key = Char.unicode();
      if (FOwner.OnKeyPress) FOwner.OnKeyPress(Key);
      if (Key != 0 && QChar(Key).isPrint()) Kept += QChar(Key);
    }
    return Kept;
  }

  TEdit& FOwner;
};

// Tabs as narrow as their captions allow.
class TCompactTabStyle final : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option,
                  const QWidget* Widget) const override {
    if (Metric == PM_TabBarTabHSpace) return 14;
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }
};

// A memo's text split into lines: CR LF, CR and LF each end one, and a
// break at the very end starts no further line.
QStringList SplitLines(QString Text) {
  Text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QChar('\r'), QChar('\n'));
  if (Text.isEmpty()) return {};
  if (Text.endsWith(QChar('\n'))) Text.chop(1);
  return Text.split(QChar('\n'));
}

class TMemoWidget final : public QPlainTextEdit {
 public:
  explicit TMemoWidget(QWidget* Parent) : QPlainTextEdit(Parent) { setTabChangesFocus(true); }
  // The bytes each line was set from, by the text it shows, so that a line
  // the user leaves alone reads back as it was given, even when it is no
  // valid UTF-8.
  std::map<QString, std::string> Loaded;
  bool Setting = false;
};

class TTrackBarWidget final : public QSlider {
 public:
  explicit TTrackBarWidget(QWidget* Parent) : QSlider(Qt::Horizontal, Parent) {}
  bool ShowSelRange = false;
  int SelStart = 0, SelEnd = 0;

 protected:
  void paintEvent(QPaintEvent* Event) override {
    if (!ShowSelRange) {
      QSlider::paintEvent(Event);
      return;
    }
    QPainter Painter(this);
    QStyleOptionSlider Option;
    initStyleOption(&Option);
    const TTrackBarLook Look = LookOf(Option);
    PaintOver(*this, Painter, {Look.Shadow, Look.Highlight, Look.Face, Look.Band, Look.Tick},
              [&Look](TDeviceContext& DC) { DrawTrackBarChannel(DC, Look); });
    Option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &Option, &Painter, this);
  }

 private:
  // Where the style puts the handle, and the colours of the scheme.
  TTrackBarLook LookOf(const QStyleOptionSlider& Option) const {
    const bool Horizontal = orientation() == Qt::Horizontal;
    const QRect Handle =
        style()->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderHandle, this);
    const int Length = Horizontal ? Handle.width() : Handle.height();
    const int Span = (Horizontal ? width() : height()) - Length;
    // Pixels follow from where the style put the handle for the current
    // value, so that the band lines up with the handle on any style.
    const int Origin = (Horizontal ? Handle.left() : Handle.top()) -
                       QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(), Span,
                                                       Option.upsideDown);
    TTrackBarLook Look;
    Look.Horizontal = Horizontal;
    Look.Min = minimum();
    Look.Max = maximum();
    Look.Frequency = tickPosition() == NoTicks ? 0 : tickInterval();
    Look.SelStart = SelStart;
    Look.SelEnd = SelEnd;
    Look.PixelOf = [=, Min = minimum(), Max = maximum(), Down = Option.upsideDown](int Value) {
      return Origin + Length / 2 + QStyle::sliderPositionFromValue(Min, Max, Value, Span, Down);
    };
    Look.Middle = Horizontal ? Handle.center().y() : Handle.center().x();
    Look.TickStart = (Horizontal ? Handle.bottom() : Handle.right()) + 3;
    const QPalette::ColorGroup Group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor Face = palette().color(Group, QPalette::Base);
    // A shade that would vanish in the face gives way to the next one.
    QColor Shadow = palette().color(QPalette::Dark);
    QColor Highlight = palette().color(QPalette::Light);
    if (Shadow == Face) Shadow = palette().color(QPalette::Shadow);
    if (Highlight == Face) Highlight = palette().color(QPalette::Midlight);
    Look.Shadow = FromQColor(Shadow);
    Look.Highlight = FromQColor(Highlight);
    Look.Face = FromQColor(Face);
    Look.Band = FromQColor(palette().color(Group, QPalette::Highlight));
    Look.Tick = FromQColor(palette().color(Group, QPalette::WindowText));
    return Look;
  }
};

// Draws a one-pixel bevel along the edge of Rect.
void DrawBevel(TDeviceContext& DC, const TRect& Rect, TBevelCut Cut) {
  const TColorRef Light = SysColor(clBtnHighlight), Dark = SysColor(clBtnShadow);
  if (Cut == bvLowered) DrawShadeEdge(DC, Rect, Dark, Light);
  if (Cut == bvRaised) DrawShadeEdge(DC, Rect, Light, Dark);
}

class TPanelWidget final : public QFrame {
 public:
  explicit TPanelWidget(QWidget* Parent) : QFrame(Parent) {}
  TBevelCut Outer = bvNone, Inner = bvNone;

 protected:
  void paintEvent(QPaintEvent* Event) override {
    if (Outer == bvNone && Inner == bvNone) {
      QFrame::paintEvent(Event);
      return;
    }
    QPainter Painter(this);
    PaintOver(*this, Painter, {SysColor(clBtnHighlight), SysColor(clBtnShadow)},
              [this](TDeviceContext& DC) {
                const TRect Edge{0, 0, width(), height()};
                DrawBevel(DC, Edge, Outer);
                DrawBevel(DC, {1, 1, Edge.Right - 1, Edge.Bottom - 1}, Inner);
              });
  }
};

class TBevelWidget final : public QWidget {
 public:
  explicit TBevelWidget(QWidget* Parent) : QWidget(Parent) {}
  TBevelCut Style = bvLowered;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (Style == bvNone) return;
    const TColorRef Light = SysColor(clBtnHighlight), Dark = SysColor(clBtnShadow);
    QPainter Painter(this);
    PaintOver(*this, Painter, {Light, Dark}, [&](TDeviceContext& DC) {
      const TRect Box{0, 0, width(), height()};
      if (Style == bvLowered) DrawEngravedBox(DC, Box, Dark, Light);
      if (Style == bvRaised) DrawEngravedBox(DC, Box, Light, Dark);
    });
  }
};

class TPaintWidget final : public QWidget {
 public:
  TPaintWidget(TPaintBox& Owner, QWidget* Parent) : QWidget(Parent), FOwner(Owner) {
    // The control covers every pixel, so nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    PaintThroughContext(
        *this, [this](TDeviceContext& DC) { TPaintBoxAccess::Paint(FOwner, DC); },
        [this](const TBitmap32& Bitmap) { ShowBitmap(*this, Bitmap); });
  }
  void mousePressEvent(QMouseEvent* Event) override {
    const QPoint P = Event->position().toPoint();
    if (FOwner.OnMouseDown) FOwner.OnMouseDown(ButtonOf(Event->button()), P.x(), P.y());
  }
  void mouseReleaseEvent(QMouseEvent* Event) override {
    const QPoint P = Event->position().toPoint();
    if (FOwner.OnMouseUp) FOwner.OnMouseUp(ButtonOf(Event->button()), P.x(), P.y());
  }
  void mouseMoveEvent(QMouseEvent* Event) override {
    const QPoint P = Event->position().toPoint();
    if (FOwner.OnMouseMove) FOwner.OnMouseMove(P.x(), P.y());
  }

 private:
  static TMouseButton ButtonOf(Qt::MouseButton Button) {
    if (Button == Qt::RightButton) return mbRight;
    if (Button == Qt::MiddleButton) return mbMiddle;
    return mbLeft;
  }

  TPaintBox& FOwner;
};

}  // namespace

void TControl::TImpl::Attach(QWidget* NewWidget) {
  Widget = NewWidget;
  Widget->setObjectName(Q(Name));
  Widget->setProperty(CONTROL_PROPERTY, QVariant::fromValue(static_cast<void*>(&Owner)));
}

void TControl::TImpl::Release() {
  delete Widget.data();
}

QWidget* WidgetOf(const TControl& Control) {
  return Control.Impl().Widget.data();
}

TControl* ControlOf(const QWidget* Widget) {
  return Widget ? static_cast<TControl*>(Widget->property(CONTROL_PROPERTY).value<void*>())
                : nullptr;
}

TColorRef SysColor(TSysColor Which) {
  const QPalette Palette = QApplication::palette();
  switch (Which) {
    case clBtnFace:
      return FromQColor(Palette.color(QPalette::Button));
    case clBtnText:
      return FromQColor(Palette.color(QPalette::ButtonText));
    case clWindowFrame:
      return FromQColor(Palette.color(QPalette::WindowText));
    case clBtnHighlight:
      return FromQColor(Palette.color(QPalette::Light));
    case clBtnShadow:
      return FromQColor(Palette.color(QPalette::Dark));
    case clHotLight:
      // The toolkit has no colour for links; this is the usual one.
      return RGB(0, 102, 204);
    case cl3DDkShadow:
      break;
  }
  return FromQColor(Palette.color(QPalette::Shadow));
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
TRect TControl::BoundsRect() const {
  return {Left(), Top(), Left() + Width(), Top() + Height()};
}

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
void TControl::SetFont(const TLogFont& Font) {
  FImpl->Widget->setFont(ToQFont(Font, FImpl->Widget->font()));
  if (auto* Label = dynamic_cast<TLabel*>(this)) FitToCaption(*Label);
}
TColorRef TControl::FontColor() const {
  return FromQColor(FImpl->Widget->palette().color(QPalette::WindowText));
}
void TControl::SetFontColor(TColorRef Colour) {
  for (const QPalette::ColorRole Role :
       {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    SetPaletteColour(FImpl->Widget, Role, ToQColor(Colour));
}
void TControl::SetCursor(TCursor Cursor) {
  FImpl->Widget->setCursor(Cursor == crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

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
void TDialog::SetBorderStyle(TBorderStyle Style) {
  auto* W = As<TDialogWidget>(*this);
  W->setWindowFlags(DialogFlags(Style == bsNone, W->MinimizeBox));
}
TBorderStyle TDialog::BorderStyle() const {
  return Impl().Widget->windowFlags() & Qt::FramelessWindowHint ? bsNone : bsSizeable;
}
void TDialog::SetMinimizeBox(bool Value) {
  auto* W = As<TDialogWidget>(*this);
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
  if (Result == mrNone)
    W->setResult(mrNone);
  else
    W->done(Result);
}
void TDialog::Close() {
  Impl().Widget->close();
}

std::vector<TControl*> TDialog::TabOrderList() const {
  std::vector<TControl*> List;
  QWidget* Window = Impl().Widget;
  for (QWidget* W = Window->nextInFocusChain(); W && W != Window; W = W->nextInFocusChain())
    if (TControl* Control = ControlOf(W); Control && W->window() == Window &&
                                          (W->focusPolicy() & Qt::TabFocus) &&
                                          W->isVisibleTo(Window) && W->isEnabled())
      List.push_back(Control);
  return List;
}

TControl* TDialog::ActiveControl() const {
  return ControlOf(Impl().Widget->focusWidget());
}

// Labels.

TLabel::TLabel(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Attach(new TLabelWidget(*this, ParentWidget(&Parent)));
}
const std::string& TLabel::Caption() const {
  return Impl().Caption;
}
void TLabel::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  As<QLabel>(*this)->setText(Q(Caption));
  FitToCaption(*this);
}
void TLabel::SetAlignment(TAlignment Value) {
  const Qt::Alignment Across = Value == taCenter         ? Qt::AlignHCenter
                               : Value == taRightJustify ? Qt::AlignRight
                                                         : Qt::AlignLeft;
  As<QLabel>(*this)->setAlignment(Across | Qt::AlignTop);
}
TAlignment TLabel::Alignment() const {
  const Qt::Alignment A = As<QLabel>(*this)->alignment();
  return A & Qt::AlignHCenter ? taCenter : A & Qt::AlignRight ? taRightJustify : taLeftJustify;
}
void TLabel::SetAutoSize(bool Value) {
  Impl().AutoSize = Value;
  FitToCaption(*this);
}
bool TLabel::AutoSize() const {
  return Impl().AutoSize;
}
void TLabel::SetTransparent(bool Value) {
  As<QLabel>(*this)->setAutoFillBackground(!Value);
}
void TLabel::SetWordWrap(bool Value) {
  As<QLabel>(*this)->setWordWrap(Value);
  FitToCaption(*this);
}
bool TLabel::WordWrap() const {
  return As<QLabel>(*this)->wordWrap();
}

// Buttons.

TButton::TButton(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  auto* Widget = new TButtonWidget(*this, ParentWidget(&Parent));
  Impl().Attach(Widget);
  Widget->resize(75, 25);
  QObject::connect(Widget, &QPushButton::clicked, Widget, [this] {
    if (FModalResult != mrNone)
      for (TWinControl* P = this->Parent(); P; P = P->Parent())
        if (auto* Dialog = dynamic_cast<TDialog*>(P)) {
          Dialog->SetModalResult(FModalResult);
          break;
        }
    if (OnClick) OnClick();
  });
}
TButton::~TButton() {
  // A widget that loses the focus as it goes tells its button, which must
  // still be whole then.
  Impl().Release();
}
const std::string& TButton::Caption() const {
  return Impl().Caption;
}
void TButton::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  As<QPushButton>(*this)->setText(Q(Caption));
}
// The toolkit's default role also passes to the button with the focus; the
// platform's is kept apart.
bool TButton::Default() const {
  return As<QPushButton>(*this)->property("Default").toBool();
}
void TButton::SetDefault(bool Value) {
  As<QPushButton>(*this)->setProperty("Default", Value);
  As<QPushButton>(*this)->setDefault(Value);
}
bool TButton::Cancel() const {
  return As<QPushButton>(*this)->property("Cancel").toBool();
}
void TButton::SetCancel(bool Value) {
  As<QPushButton>(*this)->setProperty("Cancel", Value);
}
void TButton::Click() {
  As<QPushButton>(*this)->click();
}
bool TButton::Down() const {
  return As<QPushButton>(*this)->isDown();
}
void TButton::SetOwnerDraw(bool Value) {
  As<TButtonWidget>(*this)->OwnerDraw = Value;
  Invalidate();
}
void TButton::DrawItem(TDeviceContext&, bool, bool) {}
void TButton::SetButtonStyle(bool) {}

// Edits.

TEdit::TEdit(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  auto* Widget = new TEditWidget(*this, ParentWidget(&Parent));
  Impl().Attach(Widget);
  QObject::connect(Widget, &QLineEdit::textChanged, Widget, [this] {
    if (OnChange) OnChange();
  });
}
std::string TEdit::Text() const {
  const auto* W = As<TEditWidget>(*this);
  return W->text() == W->Shown ? W->Bytes : W->text().toStdString();
}
void TEdit::SetText(const std::string& Bytes) {
  auto* W = As<TEditWidget>(*this);
  W->setText(Q(Bytes));
  W->Bytes = Bytes;
  W->Shown = W->text();
}
int TEdit::MaxLength() const {
  return As<TEditWidget>(*this)->MaxLength;
}
void TEdit::SetMaxLength(int Value) {
  As<TEditWidget>(*this)->MaxLength = std::max(0, Value);
}
void TEdit::SelectAll() {
  As<TEditWidget>(*this)->selectAll();
}

TMemo::TMemo(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  auto* Widget = new TMemoWidget(ParentWidget(&Parent));
  Impl().Attach(Widget);
  QObject::connect(Widget, &QPlainTextEdit::textChanged, Widget, [this, Widget] {
    if (OnChange && !Widget->Setting) OnChange();
  });
}
std::vector<std::string> TMemo::Lines() const {
  const auto* W = As<TMemoWidget>(*this);
  std::vector<std::string> Lines;
  for (const QString& Line : SplitLines(W->toPlainText())) {
    const auto Found = W->Loaded.find(Line);
    Lines.push_back(Found != W->Loaded.end() ? Found->second : Line.toStdString());
  }
  return Lines;
}
void TMemo::SetLines(const std::vector<std::string>& Bytes) {
  auto* W = As<TMemoWidget>(*this);
  QStringList Text;
  for (const std::string& Line : Bytes) Text << Q(Line);
  W->Setting = true;
  W->setPlainText(Text.join(QChar('\n')));
  W->Setting = false;
  // Each line is known by the text it shows; the first of equal ones wins.
  // A line with a break in it shows as more than one, and the lines after
  // it are no longer known by their places.
  W->Loaded.clear();
  const QStringList Shown = SplitLines(W->toPlainText());
  for (size_t I = 0; I < Bytes.size() && I < size_t(Shown.size()); ++I) {
    if (Bytes[I].find_first_of("\r\n") != std::string::npos) break;
    W->Loaded.emplace(Shown[qsizetype(I)], Bytes[I]);
  }
  if (OnChange) OnChange();
}
void TMemo::Clear() {
  SetLines({});
}

TComboBox::TComboBox(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  auto* Widget = new QComboBox(ParentWidget(&Parent));
  Impl().Attach(Widget);
  Widget->setEditable(false);
  QObject::connect(Widget, &QComboBox::activated, Widget, [this] {
    if (OnChange) OnChange();
  });
}
void TComboBox::AddItem(const std::string& Text) {
  FItems.push_back(Text);
  As<QComboBox>(*this)->addItem(Q(Text));
}
int TComboBox::ItemCount() const {
  return int(FItems.size());
}
const std::string& TComboBox::Item(int Index) const {
  return FItems.at(size_t(Index));
}
int TComboBox::ItemIndex() const {
  return As<QComboBox>(*this)->currentIndex();
}
void TComboBox::SetItemIndex(int Index) {
  As<QComboBox>(*this)->setCurrentIndex(Index >= 0 && Index < ItemCount() ? Index : -1);
}
std::string TComboBox::Text() const {
  const int Index = ItemIndex();
  return Index >= 0 ? FItems[size_t(Index)] : std::string();
}

// Check boxes and radio buttons.

TCheckBox::TCheckBox(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  auto* Widget = new QCheckBox(ParentWidget(&Parent));
  Impl().Attach(Widget);
  QObject::connect(Widget, &QCheckBox::clicked, Widget, [this] {
    if (OnClick) OnClick();
  });
}
const std::string& TCheckBox::Caption() const {
  return Impl().Caption;
}
void TCheckBox::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  As<QCheckBox>(*this)->setText(Q(Caption));
}
bool TCheckBox::Checked() const {
  return As<QCheckBox>(*this)->isChecked();
}
void TCheckBox::SetChecked(bool Value) {
  As<QCheckBox>(*this)->setChecked(Value);
}

TRadioButton::TRadioButton(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  auto* Widget = new QRadioButton(ParentWidget(&Parent));
  Impl().Attach(Widget);
  QObject::connect(Widget, &QRadioButton::clicked, Widget, [this] {
    if (OnClick) OnClick();
  });
}
const std::string& TRadioButton::Caption() const {
  return Impl().Caption;
}
void TRadioButton::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  As<QRadioButton>(*this)->setText(Q(Caption));
}
bool TRadioButton::Checked() const {
  return As<QRadioButton>(*this)->isChecked();
}
void TRadioButton::SetChecked(bool Value) {
  As<QRadioButton>(*this)->setChecked(Value);
}

// Track bars.

TTrackBar::TTrackBar(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  auto* Widget = new TTrackBarWidget(ParentWidget(&Parent));
  Impl().Attach(Widget);
  Widget->setPageStep(2);
  QObject::connect(Widget, &QSlider::valueChanged, Widget, [this] {
    if (OnChange) OnChange();
  });
}
void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  auto* W = As<QSlider>(*this);
  const bool Upright = Value == trVertical;
  W->setOrientation(Upright ? Qt::Vertical : Qt::Horizontal);
  // The minimum at the top, and the down key and the wheel turned towards
  // the user raise the value.
  W->setInvertedAppearance(Upright);
  W->setInvertedControls(Upright);
}
TTrackBarOrientation TTrackBar::Orientation() const {
  return As<QSlider>(*this)->orientation() == Qt::Vertical ? trVertical : trHorizontal;
}
void TTrackBar::SetLineSize(int Value) {
  As<QSlider>(*this)->setSingleStep(Value);
}
int TTrackBar::LineSize() const {
  return As<QSlider>(*this)->singleStep();
}
void TTrackBar::SetPageSize(int Value) {
  As<QSlider>(*this)->setPageStep(Value);
}
int TTrackBar::PageSize() const {
  return As<QSlider>(*this)->pageStep();
}
void TTrackBar::SetShowSelRange(bool Value) {
  As<TTrackBarWidget>(*this)->ShowSelRange = Value;
  Invalidate();
}
bool TTrackBar::ShowSelRange() const {
  return As<TTrackBarWidget>(*this)->ShowSelRange;
}
void TTrackBar::SetSelection(int Start, int End) {
  auto* W = As<TTrackBarWidget>(*this);
  if (Start == W->SelStart && End == W->SelEnd) return;
  W->SelStart = Start;
  W->SelEnd = End;
  Invalidate();
}
int TTrackBar::SelStart() const {
  return As<TTrackBarWidget>(*this)->SelStart;
}
int TTrackBar::SelEnd() const {
  return As<TTrackBarWidget>(*this)->SelEnd;
}
void TTrackBar::SetRange(int Min, int Max) {
  As<QSlider>(*this)->setRange(Min, Max);
}
int TTrackBar::Min() const {
  return As<QSlider>(*this)->minimum();
}
int TTrackBar::Max() const {
  return As<QSlider>(*this)->maximum();
}
int TTrackBar::Position() const {
  return As<QSlider>(*this)->value();
}
void TTrackBar::SetPosition(int Value) {
  As<QSlider>(*this)->setValue(Value);
}
void TTrackBar::SetFrequency(int Value) {
  auto* W = As<QSlider>(*this);
  W->setTickPosition(Value > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
  W->setTickInterval(std::max(0, Value));
}
int TTrackBar::Frequency() const {
  const auto* W = As<QSlider>(*this);
  return W->tickPosition() == QSlider::NoTicks ? 0 : W->tickInterval();
}

// Pages.

TPageControl::TPageControl(TWinControl& Parent, const std::string& Name)
    : TWinControl(&Parent, Name) {
  Impl().Attach(new QTabWidget(ParentWidget(&Parent)));
}
TTabSheet* TPageControl::ActivePage() const {
  return static_cast<TTabSheet*>(ControlOf(As<QTabWidget>(*this)->currentWidget()));
}
void TPageControl::SetActivePage(TTabSheet* Page) {
  As<QTabWidget>(*this)->setCurrentWidget(WidgetOf(*Page));
}
void TPageControl::SetCompactTabs(bool Value) {
  if (Value == CompactTabs()) return;
  QTabBar* Bar = As<QTabWidget>(*this)->tabBar();
  if (!Value) {
    QStyle* Compact = Bar->style();
    Bar->setStyle(nullptr);
    delete Compact;
    return;
  }
  auto* Compact = new TCompactTabStyle;
  Compact->setParent(Bar);
  Bar->setStyle(Compact);
}
bool TPageControl::CompactTabs() const {
  return dynamic_cast<TCompactTabStyle*>(As<QTabWidget>(*this)->tabBar()->style()) != nullptr;
}

TTabSheet::TTabSheet(TWinControl& Parent, const std::string& Name, const std::string& Caption)
    : TWinControl(&Parent, Name) {
  auto* Page = new QWidget;
  Impl().Attach(Page);
  Impl().Caption = Caption;
  As<QTabWidget>(Parent)->addTab(Page, Q(Caption));
}
const std::string& TTabSheet::Caption() const {
  return Impl().Caption;
}

// Group boxes, panels and pictures.

TGroupBox::TGroupBox(TWinControl& Parent, const std::string& Name) : TWinControl(&Parent, Name) {
  Impl().Attach(new QGroupBox(ParentWidget(&Parent)));
}
const std::string& TGroupBox::Caption() const {
  return Impl().Caption;
}
void TGroupBox::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  As<QGroupBox>(*this)->setTitle(Q(Caption));
}

TPanel::TPanel(TWinControl& Parent, const std::string& Name) : TWinControl(&Parent, Name) {
  auto* Widget = new TPanelWidget(ParentWidget(&Parent));
  Impl().Attach(Widget);
  Widget->setAutoFillBackground(true);
}
void TPanel::SetColor(TColorRef Colour) {
  SetPaletteColour(As<QFrame>(*this), QPalette::Window, ToQColor(Colour));
}
TColorRef TPanel::Color() const {
  return FromQColor(As<QFrame>(*this)->palette().color(QPalette::Window));
}
void TPanel::SetSunken(bool Value) {
  auto* W = As<QFrame>(*this);
  W->setFrameStyle(Value ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
  W->setLineWidth(1);
}
void TPanel::SetBevels(TBevelCut Outer, TBevelCut Inner) {
  auto* W = As<TPanelWidget>(*this);
  W->Outer = Outer;
  W->Inner = Inner;
  W->setAutoFillBackground(Outer == bvNone && Inner == bvNone);
  W->update();
}

TBevel::TBevel(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Attach(new TBevelWidget(ParentWidget(&Parent)));
}
void TBevel::SetStyle(TBevelCut Value) {
  As<TBevelWidget>(*this)->Style = Value;
  Invalidate();
}
TBevelCut TBevel::Style() const {
  return As<TBevelWidget>(*this)->Style;
}

TSpeedButton::TSpeedButton(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  auto* Widget = new QToolButton(ParentWidget(&Parent));
  Impl().Attach(Widget);
  Widget->setAutoRaise(true);
  Widget->setIconSize(QSize(16, 16));
  QObject::connect(Widget, &QToolButton::clicked, Widget, [this] {
    if (OnClick) OnClick();
  });
}
void TSpeedButton::SetGlyph(const TBitmap32& Glyph) {
  if (Glyph.Empty()) {
    As<QToolButton>(*this)->setIcon(QIcon());
    return;
  }
  const uint32_t Key = Glyph.Pixel(0, Glyph.Height() - 1);
  As<QToolButton>(*this)->setIcon(QIcon(QPixmap::fromImage(ToKeyedQImage(Glyph, Key))));
}
void TSpeedButton::Click() {
  As<QToolButton>(*this)->click();
}

TImage::TImage(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Attach(new QLabel(ParentWidget(&Parent)));
}
void TImage::SetPicture(const TBitmap32& Picture) {
  FPicture = Picture;
  As<QLabel>(*this)->setPixmap(QPixmap::fromImage(ToQImage(FPicture)));
}

// Controls that paint themselves.

TPaintBox::TPaintBox(TWinControl& Parent, const std::string& Name) : TWinControl(&Parent, Name) {
  Impl().Attach(new TPaintWidget(*this, ParentWidget(&Parent)));
}
TBitmap32 TPaintBox::PaintToBitmap() {
  TBitmap32 Result;
  PaintThroughContext(
      *WidgetOf(*this), [this](TDeviceContext& DC) { Paint(DC); },
      [&Result](const TBitmap32& Bitmap) { Result = Bitmap; });
  return Result;
}
void TPaintBox::Paint(TDeviceContext& DC) {
  if (OnPaint) OnPaint(DC);
}

// Standard dialogs.

void MessageBox(TDialog* Owner, const std::string& Text, const std::string& Caption,
                TMsgDlgType Type) {
  const QMessageBox::Icon Icon = Type == mtError     ? QMessageBox::Critical
                                 : Type == mtWarning ? QMessageBox::Warning
                                 : Type == mtCustom  ? QMessageBox::NoIcon
                                                     : QMessageBox::Information;
  // A line feed with a carriage return after it is one line break.
  const QString Shown = Q(Text).replace(QLatin1String("\n\r"), QLatin1String("\n"));
  QMessageBox Box(Icon, Q(Caption), Shown, QMessageBox::Ok, Owner ? WidgetOf(*Owner) : nullptr);
  Box.exec();
}

std::string ChooseSaveFile(TDialog* Owner, const std::string& Title, const std::string& Suggested,
                           const std::string& Filter) {
  const QString Chosen = QFileDialog::getSaveFileName(
      Owner ? WidgetOf(*Owner) : nullptr, Q(Title),
      QFile::decodeName(QByteArray::fromStdString(Suggested)), Q(Filter));
  return Chosen.isEmpty() ? std::string() : QFile::encodeName(Chosen).toStdString();
}

bool ChooseColour(TDialog* Owner, TColorRef& Colour) {
  const QColor Chosen =
      QColorDialog::getColor(ToQColor(Colour), Owner ? WidgetOf(*Owner) : nullptr);
  if (!Chosen.isValid()) return false;
  Colour = FromQColor(Chosen);
  return true;
}

}  // namespace platform
