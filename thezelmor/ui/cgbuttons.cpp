#include "thezelmor/ui/cgbuttons.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

namespace thezelmor {

namespace {

QColor Colour(TColorRef C) {
  return QColor(platform::GetRValue(C), platform::GetGValue(C), platform::GetBValue(C));
}

// Rectangle(R) of the platform: the outline in Pen lies inside R, whose right
// and bottom edges are excluded, and the inside is filled with Brush.
void OutlineRect(QPainter& Canvas, const QRect& R, const QColor& Pen, const QBrush& Brush) {
  if (R.width() <= 0 || R.height() <= 0) return;
  Canvas.fillRect(R, Brush);
  Canvas.setPen(Pen);
  Canvas.setBrush(Qt::NoBrush);
  Canvas.drawRect(R.adjusted(0, 0, -1, -1));
}

// A one-pixel three-dimensional frame on the edge of R, which then shrinks
// by one pixel: left and top in TopLeft, right and bottom in BottomRight (the
// two far corners included).
void Frame3D(QPainter& Canvas, QRect& R, const QColor& TopLeft, const QColor& BottomRight) {
  const int L = R.left(), T = R.top(), Rt = R.right(), B = R.bottom();
  Canvas.setPen(TopLeft);
  Canvas.drawLine(L, T, L, B - 1);
  Canvas.drawLine(L, T, Rt - 1, T);
  Canvas.setPen(BottomRight);
  Canvas.drawLine(Rt, T, Rt, B);
  Canvas.drawLine(L, B, Rt, B);
  R.adjust(1, 1, -1, -1);
}

// The platform's dotted focus rectangle: every other pixel of the edge.
void DottedRect(QPainter& Canvas, const QRect& R, const QColor& Colour) {
  Canvas.setPen(Colour);
  for (int X = R.left(); X <= R.right(); ++X)
    for (const int Y : {R.top(), R.bottom()})
      if ((X + Y) % 2 == 0) Canvas.drawPoint(X, Y);
  for (int Y = R.top() + 1; Y < R.bottom(); ++Y)
    for (const int X : {R.left(), R.right()})
      if ((X + Y) % 2 == 0) Canvas.drawPoint(X, Y);
}

}  // namespace

TcgColorBtn::TcgColorBtn(QWidget* Owner) : QPushButton(Owner) {
  resize(75, 25);
  setFocusPolicy(Qt::StrongFocus);
  // Enter presses the button that has the focus, as on the platform.
  setAutoDefault(true);
  const QColor Face = palette().color(QPalette::Button);
  FColor = platform::RGB(uint8_t(Face.red()), uint8_t(Face.green()), uint8_t(Face.blue()));
  FShades = ButtonShades(FColor);
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* Now) { FocusChanged(Now); });
  connect(this, &QPushButton::clicked, this, [this] { ButtonClick(); });
}

void TcgColorBtn::SetColor(TColorRef Value) {
  if (Value == FColor) return;
  FColor = Value;
  FShades = ButtonShades(Value);
  update();
}

void TcgColorBtn::SetButtonStyle(bool Active) {
  if (Active == FFocusedLook) return;
  FFocusedLook = Active;
  repaint();
}

void TcgColorBtn::SetCancel(bool Value) {
  FCancel = Value;
  if (Value && !FCancelShortcut) {
    FCancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    FCancelShortcut->setContext(Qt::WindowShortcut);
    connect(FCancelShortcut, &QShortcut::activated, this, [this] {
      if (isEnabled() && isVisible()) click();
    });
  }
  if (FCancelShortcut) FCancelShortcut->setEnabled(Value);
}

void TcgColorBtn::FocusChanged(QWidget* Now) {
  const bool OtherControl =
      Now && Now != this && Now->window() == window() && !qobject_cast<QAbstractButton*>(Now);
  SetButtonStyle(Now == this || (isDefault() && OtherControl));
}

void TcgColorBtn::ButtonClick() {
  if (FModalResult == 0) return;
  if (auto* Dialog = qobject_cast<QDialog*>(window())) Dialog->done(FModalResult);
}

void TcgColorBtn::changeEvent(QEvent* Event) {
  QPushButton::changeEvent(Event);
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::EnabledChange) update();
}

void TcgColorBtn::mouseDoubleClickEvent(QMouseEvent* Event) {
  // The second click of a double click presses the button again.
  mousePressEvent(Event);
}

void TcgColorBtn::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  PaintButton(Canvas, isDown(), hasFocus());
}

void TcgColorBtn::PaintButton(QPainter& Canvas, bool Pressed, bool Focus) {
  QRect R = rect();
  const TButtonState State = !isEnabled() ? bsDisabled : Pressed ? bsDown : bsUp;
  const QColor Face = Colour(FColor);
  const QColor Frame = palette().color(QPalette::WindowText);

  if (FFocusedLook || Focus) {
    OutlineRect(Canvas, R, Frame, Qt::NoBrush);
    R.adjust(1, 1, -1, -1);
  }
  if (State == bsDown) {
    OutlineRect(Canvas, R, Colour(FShades.DarkColour), Face);
    R.adjust(1, 1, -1, -1);
  } else {
    OutlineRect(Canvas, R, Colour(FShades.LightColour), Face);
    Frame3D(Canvas, R, Colour(FShades.LightColour), palette().color(QPalette::Shadow));
    Frame3D(Canvas, R, Face, Colour(FShades.DarkColour));
  }
  // The caption is centred in the larger rectangle inside the outline.
  if (FFocusedLook) R = rect().adjusted(1, 1, -1, -1);
  Canvas.setFont(font());
  if (State == bsDown) R.translate(1, 1);
  if (!text().isEmpty()) PaintCaption(Canvas, State, R);
  if (FFocusedLook && Focus) DottedRect(Canvas, rect().adjusted(4, 4, -4, -4), Frame);
}

void TcgColorBtn::PaintCaption(QPainter& Canvas, TButtonState State, const QRect& R) {
  const int Flags = Qt::TextShowMnemonic | Qt::TextSingleLine;
  const QRect Measured = Canvas.fontMetrics().boundingRect(R, Flags, text());
  QRect TR(R.topLeft(), Measured.size());
  TR.translate((R.width() - TR.width()) / 2, (R.height() - TR.height()) / 2);
  const int DrawFlags = Flags | Qt::AlignCenter;
  if (State == bsDisabled) {
    Canvas.setPen(Colour(FShades.LightColour));
    Canvas.drawText(TR, DrawFlags, text());
    TR.translate(-1, -1);
    Canvas.setPen(Colour(FShades.DarkColour));
    Canvas.drawText(TR, DrawFlags, text());
  } else {
    Canvas.setPen(palette().color(QPalette::ButtonText));
    Canvas.drawText(TR, DrawFlags, text());
  }
}

}  // namespace thezelmor
