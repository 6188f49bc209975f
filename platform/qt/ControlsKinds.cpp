// Each kind of control on a widget of the toolkit; those that paint
// themselves paint through a device context.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

#include "platform/ControlAccess.h"
#include "platform/ControlPaint.h"
#include "platform/ControlRules.h"
#include "platform/Controls.h"
#include "platform/EditText.h"
#include "platform/qt/ControlsImpl.h"

namespace platform {

using namespace qt;

namespace {

// Puts Qt widgets behind the platform's labels, buttons, edits, combo boxes, sliders, pages and
// painted controls. A control's constructor creates its widget and hands it to Impl().Attach, and
// the other methods get it back with As, so nothing that touches the widget may run before the
// attach. Input flows the other way: a widget subclass holds a reference to its owner, or a signal
// is connected, and these call the owner's handlers such as OnClick and OnChange. Values like
// position and checked state live in the widget, while captions and combo items are kept as the
// caller's own strings beside the text shown.
class TLabelWidget final : public QLabel {
 public:
  TLabelWidget(TLabel& Owner, QWidget* Parent) : QLabel(Parent), FOwner(Owner) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* Event) override {
    // A release counts as a click only inside the label, so dragging off before letting go cancels
    // it.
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
    // Outside a TDialogWidget the cast gives null and the button becomes auto-default. The parent
    // was passed to QPushButton above, so window() already finds the dialog; the flag is read
    // once, at construction.
    setAutoDefault(!Dialog || Dialog->EnterPressesButtons);
    // The signal covers the whole application, so the button also hears of focus moving between
    // other widgets. With this as context the connection ends with the widget.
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
    // Enter is the dialog's to answer (ControlRules.h).
    if (IsEnter(*Event)) {
      // An ignored key event travels up to the parent widgets, which lets the dialog choose the
      // button. QPushButton would click this one itself if it were auto-default.
      Event->ignore();
      return;
    }
    QPushButton::keyPressEvent(Event);
  }
  void focusOutEvent(QFocusEvent* Event) override {
    // The base class must run first, since it is what moves the default role; the sweep below then
    // finds the button that received it. A button marked through SetDefault, or holding the focus,
    // is passed over.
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
  // Runs on each focus change in the application. Focus that is nowhere or in another window
  // counts as no control, so ButtonIsActive gets null for it; the answer is handed to the owner.
  void FocusChanged(QWidget* Now) {
    const TControl* Focus = Now && Now->window() == window() ? ControlOwning(Now) : nullptr;
    TButtonAccess::SetActive(FOwner, ButtonIsActive(FOwner, Focus));
  }

  TButton& FOwner;
};

// Line edit in which typed, pasted, dropped and input-method text passes through AcceptedInput,
// and so meets the owner's OnKeyPress and the length limit. TEdit::SetText goes straight to
// setText and is not filtered.
class TEditWidget final : public QLineEdit {
 public:
  TEditWidget(TEdit& Owner, QWidget* Parent) : QLineEdit(Parent), FOwner(Owner) {}
  // Kept apart from QLineEdit's own maxLength, which would also cut text set by the program.
  int MaxLength = 0;
  TKeptText Kept;

  // Inserts Text in place of the selection as the user's own input,
  // filtered and limited.
  void TypeText(const QString& Text) {
    // QLineEdit::insert does not itself refuse a read-only edit.
    if (isReadOnly()) return;
    // The cursor may stand at either end of a selection, so the start is asked for. With "cd"
    // selected in "abcdef", From is 2 and Length is 2 wherever the cursor is.
    const int From = hasSelectedText() ? selectionStart() : cursorPosition();
    const int Length = hasSelectedText() ? int(selectedText().size()) : 0;
    const std::u16string Accepted = AcceptedInput(U16(text()), size_t(From), size_t(Length),
                                                  U16(Text), FOwner.OnKeyPress, MaxLength);
    // insert replaces the selection, so inserting an empty string would delete it; when nothing is
    // accepted the selection stays.
    if (!Accepted.empty()) insert(FromU16(Accepted));
  }

 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    if (Event->matches(QKeySequence::Paste)) {
      TypeText(QGuiApplication::clipboard()->text());
      Event->accept();
      return;
    }
    const QString Text = Event->text();
    const bool Printed = AllPrintable(U16(Text));
    // Ctrl and Meta combinations are commands such as copy and undo, and go to the base class.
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
        // The null arguments cut every receiver of the signal, QLineEdit's own paste among them.
        // If that stayed connected, the text would go in twice, once unfiltered.
        disconnect(Action, &QAction::triggered, nullptr, nullptr);
        connect(Action, &QAction::triggered, this,
                [this] { TypeText(QGuiApplication::clipboard()->text()); });
      }
    Menu->exec(Event->globalPos());
  }
  void mouseReleaseEvent(QMouseEvent* Event) override {
    QClipboard* Clipboard = QGuiApplication::clipboard();
    if (Event->button() == Qt::MiddleButton && Clipboard->supportsSelection()) {
      // Moving the cursor also drops any selection, so TypeText inserts at the click and replaces
      // nothing.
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
    // A composition without a commit adds no characters yet, and a read-only edit takes none, so
    // both go on unchanged.
    if (Event->commitString().isEmpty() || isReadOnly()) {
      QLineEdit::inputMethodEvent(Event);
      return;
    }
    // A commit may come with the next composition or replace text around
    // the cursor; either way its characters pass the same filter and limit
    // as typed ones, and the composition is left to the edit.
    QString Rest = text();
    // QLineEdit removes the selection before it applies a commit, so the text and cursor are
    // worked out as they will stand then.
    if (hasSelectedText()) Rest.remove(selectionStart(), selectedText().size());
    const int Cursor = hasSelectedText() ? selectionStart() : cursorPosition();
    // The replacement start counts from the cursor. With "abcd", the cursor at 4, start -2 and
    // length 2, From is 2 and Replaced is 2, so the commit takes the place of "cd". The clamps
    // keep the range within the text: a start of -6 gives 0.
    const int From = std::clamp(Cursor + Event->replacementStart(), 0, int(Rest.size()));
    const int Replaced = std::clamp(Event->replacementLength(), 0, int(Rest.size()) - From);
    const QString Accepted =
        FromU16(AcceptedInput(U16(Rest), size_t(From), size_t(Replaced), U16(Event->commitString()),
                              FOwner.OnKeyPress, MaxLength));
    QInputMethodEvent Filtered(Event->preeditString(), Event->attributes());
    Filtered.setCommitString(Accepted, Event->replacementStart(), Event->replacementLength());
    QLineEdit::inputMethodEvent(&Filtered);
    Event->setAccepted(Filtered.isAccepted());
  }

 private:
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

class TMemoWidget final : public QPlainTextEdit {
 public:
  explicit TMemoWidget(QWidget* Parent) : QPlainTextEdit(Parent) { setTabChangesFocus(true); }
  std::vector<std::u16string> ShownLines() const { return SplitLines(U16(toPlainText())); }
  TKeptLines Kept;
  bool Setting = false;
};

// Slider that can draw its own channel, band and ticks under the style's handle. With ShowSelRange
// off the style paints it all; the keys are handled the same either way.
class TTrackBarWidget final : public QSlider {
 public:
  explicit TTrackBarWidget(QWidget* Parent) : QSlider(Qt::Horizontal, Parent) {}
  bool ShowSelRange = false;
  // Slider values, not pixels; Look.PixelOf turns values into places. They are stored as given,
  // without a check against the range.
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
    // Narrowing the option to the handle makes the style draw that alone. It has to come after the
    // channel, which would otherwise be painted over the handle.
    Option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &Option, &Painter, this);
  }
  void keyPressEvent(QKeyEvent* Event) override {
    // Page Down raises the value of a flat bar too, as the system's track
    // bars do; the toolkit's flat slider would lower it.
    const bool Page = Event->key() == Qt::Key_PageUp || Event->key() == Qt::Key_PageDown;
    // An upright bar goes to the base class, whose page keys SetOrientation has already turned
    // round with inverted controls.
    if (Page && orientation() == Qt::Horizontal) {
      // triggerAction steps by the page step, stops at the ends of the range and emits
      // valueChanged if the value moved, so OnChange runs as for a drag.
      triggerAction(Event->key() == Qt::Key_PageDown ? SliderPageStepAdd : SliderPageStepSub);
      Event->accept();
      return;
    }
    QSlider::keyPressEvent(Event);
  }

 private:
  // Where the style puts the handle, and the colours of the scheme.
  TTrackBarLook LookOf(const QStyleOptionSlider& Option) const {
    const bool Horizontal = orientation() == Qt::Horizontal;
    const QRect Handle =
        style()->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderHandle, this);
    const int Length = Horizontal ? Handle.width() : Handle.height();
    // The distance the handle can travel: a bar 110 pixels long with a handle of 10 gives 100.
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
    // Maps a value to the middle of the handle: with the numbers above and a handle of 10, value 5
    // gives 2 + 5 + 50 = 57 and value 10 gives 107. Captured by copy, the figures outlive this
    // call. An upright bar's inverted appearance leaves upsideDown false, so its minimum falls at
    // the top.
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

// Panel that draws either QFrame's frame or the platform's bevels. As soon as one cut is set the
// frame is skipped, so a sunken style from SetSunken shows only without bevels.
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
                DrawPanelBevels(DC, {0, 0, width(), height()}, Outer, Inner);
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
    QPainter Painter(this);
    PaintOver(*this, Painter, {SysColor(clBtnHighlight), SysColor(clBtnShadow)},
              [this](TDeviceContext& DC) {
                DrawBevelFrame(DC, {0, 0, width(), height()}, Style);
              });
  }
};

// Passes painting and the mouse on to its TPaintBox. Mouse events are taken even without a
// handler: QWidget's own handlers, which would let them go on to the parent, are not called.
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
  // Qt sends moves only while a button is held, since mouse tracking is off by default and is not
  // turned on here.
  void mouseMoveEvent(QMouseEvent* Event) override {
    const QPoint P = Event->position().toPoint();
    if (FOwner.OnMouseMove) FOwner.OnMouseMove(P.x(), P.y());
  }

 private:
  static TMouseButton ButtonOf(Qt::MouseButton Button) {
    if (Button == Qt::RightButton) return mbRight;
    if (Button == Qt::MiddleButton) return mbMiddle;
    // Buttons other than right and middle, side buttons included, count as left.
    return mbLeft;
  }

  TPaintBox& FOwner;
};

}  // namespace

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
void TLabel::Refit() {
  FitToCaption(*this);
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
  QObject::connect(Widget, &QPushButton::clicked, Widget, [this] { ButtonClicked(*this); });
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
  // A dynamic property: Qt's own is "default" in lower case. Until SetDefault has run it reads as
  // an invalid variant, which toBool turns into false.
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
  // textChanged comes for typing and for SetText alike, but only when the text really differs.
  QObject::connect(Widget, &QLineEdit::textChanged, Widget, [this] {
    if (OnChange) OnChange();
  });
}
std::string TEdit::Text() const {
  const auto* W = As<TEditWidget>(*this);
  return W->Kept.Read(U16(W->text()));
}
void TEdit::SetText(const std::string& Bytes) {
  auto* W = As<TEditWidget>(*this);
  W->setText(Q(Bytes));
  W->Kept.Set(Bytes, U16(W->text()));
}
int TEdit::MaxLength() const {
  return As<TEditWidget>(*this)->MaxLength;
}
void TEdit::SetMaxLength(int Value) {
  // A negative limit becomes 0. Text already in the edit is not cut; the limit counts for later
  // input.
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
  return W->Kept.Read(W->ShownLines());
}
void TMemo::SetLines(const std::vector<std::string>& Bytes) {
  auto* W = As<TMemoWidget>(*this);
  QStringList Text;
  for (const std::string& Line : Bytes) Text << Q(Line);
  // Without the flag OnChange could run while Kept still belongs to the old text. It is called
  // once below instead, when both agree, and also when the new lines equal the old.
  W->Setting = true;
  W->setPlainText(Text.join(QChar('\n')));
  W->Setting = false;
  W->Kept.Set(Bytes, W->ShownLines());
  if (OnChange) OnChange();
}
void TMemo::Clear() {
  SetLines({});
}

TComboBox::TComboBox(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  auto* Widget = new QComboBox(ParentWidget(&Parent));
  Impl().Attach(Widget);
  Widget->setEditable(false);
  // activated comes only from the user's choice, even of the item already chosen; SetItemIndex
  // does not run OnChange.
  QObject::connect(Widget, &QComboBox::activated, Widget, [this] {
    if (OnChange) OnChange();
  });
}
void TComboBox::AddItem(const std::string& Text) {
  // FItems and the widget's rows must grow together, because Text uses the widget's index to look
  // up FItems.
  FItems.push_back(Text);
  As<QComboBox>(*this)->addItem(Q(Text));
}
int TComboBox::ItemCount() const {
  return int(FItems.size());
}
const std::string& TComboBox::Item(int Index) const {
  // at throws std::out_of_range for a bad index; a negative one becomes a huge size_t and throws
  // as well.
  return FItems.at(size_t(Index));
}
int TComboBox::ItemIndex() const {
  return As<QComboBox>(*this)->currentIndex();
}
void TComboBox::SetItemIndex(int Index) {
  // With 3 items, 0 to 2 select and 3 or -5 become -1, which leaves nothing selected and makes
  // Text empty.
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
  // clicked comes from a click but not from setChecked, so SetChecked leaves OnClick alone.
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
  // valueChanged follows the user, SetPosition and a SetRange that pushes the value inside new
  // limits, and only when the value changes.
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
  // Qt raises a Max below Min to Min and moves the value into the new range.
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
  // The cast holds because TTabSheet's constructor is what adds the pages.
  return static_cast<TTabSheet*>(ControlOf(As<QTabWidget>(*this)->currentWidget()));
}
void TPageControl::SetActivePage(TTabSheet* Page) {
  As<QTabWidget>(*this)->setCurrentWidget(WidgetOf(*Page));
}
void TPageControl::SetCompactTabs(bool Value) {
  // This return also guards the delete below: with plain tabs, style() is not a style made here
  // and must not be deleted.
  if (Value == CompactTabs()) return;
  QTabBar* Bar = As<QTabWidget>(*this)->tabBar();
  if (!Value) {
    // Taken before setStyle(nullptr), which puts the bar back on the application's style; only
    // then is the old one free to go.
    QStyle* Compact = Bar->style();
    Bar->setStyle(nullptr);
    delete Compact;
    return;
  }
  auto* Compact = new TCompactTabStyle;
  // setStyle takes no ownership, so the bar becomes the parent and deletes the style with itself.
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
  // Parent must be backed by a QTabWidget, as TPageControl is; addTab also gives the page its
  // parent widget.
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
  // Qt fills the panel with its Window colour only while both cuts are bvNone; with a bevel, just
  // what paintEvent draws lies over the parent.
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
  // A speed button is a graphic control: Tab passes it by (ControlRules.h).
  Widget->setFocusPolicy(Qt::NoFocus);
  Widget->setIconSize(QSize(16, 16));
  QObject::connect(Widget, &QToolButton::clicked, Widget, [this] {
    if (OnClick) OnClick();
  });
}
void TSpeedButton::SetGlyph(const TBitmap32& Glyph) {
  // Must come before the pixel is read, as an empty glyph has no last row.
  if (Glyph.Empty()) {
    As<QToolButton>(*this)->setIcon(QIcon());
    return;
  }
  // The first pixel of the last row, (0, 15) in a 16 by 16 glyph, gives the key colour handed to
  // ToKeyedQImage.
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
  // Runs the painter outside a paint event and keeps the bitmap instead of showing it. Result is
  // filled by reference, so both callbacks must have run before the return.
  PaintThroughContext(
      *WidgetOf(*this), [this](TDeviceContext& DC) { Paint(DC); },
      [&Result](const TBitmap32& Bitmap) { Result = Bitmap; });
  return Result;
}
void TPaintBox::Paint(TDeviceContext& DC) {
  if (OnPaint) OnPaint(DC);
}

}  // namespace platform
