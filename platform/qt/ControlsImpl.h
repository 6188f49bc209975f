#pragma once
// What the toolkit's control files share: conversions between the
// platform's values and the toolkit's, painting through a device context,
// and the dialog's widget, which the buttons ask about Enter.
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <initializer_list>
#include <string>

#include "platform/Controls.h"
#include "platform/qt/ControlWidget.h"

namespace platform::qt {

// What a control shows for the bytes it is given (see Text.h).
QString Q(const std::string& Bytes);
// The toolkit's text as the UTF-16 the portable rules take, and back.
std::u16string U16(const QString& Text);
QString FromU16(const std::u16string& Text);

QColor ToQColor(TColorRef C);
TColorRef FromQColor(const QColor& C);
// Font with what Font sets over Base; its families are those FontFamilies
// gives for its face.
QFont ToQFont(const TLogFont& Font, const QFont& Base);
TLogFont FromQFont(const QFont& Font);
void SetPaletteColour(QWidget* Widget, QPalette::ColorRole Role, const QColor& Colour);

QWidget* ParentWidget(TWinControl* Parent);
// The control that a widget belongs to: its own, or that of the nearest
// widget around it that is one's (the tab bar of a page control).
TControl* ControlOwning(QWidget* Widget);

template <class W>
W* As(const TControl& Control) {
  return static_cast<W*>(WidgetOf(Control));
}

// A label that sizes itself fits its caption.
void FitToCaption(TLabel& Label);

// A bitmap's pixels as an opaque image, and with the pixels of colour Key
// left transparent.
QImage ToQImage(const TBitmap32& Bitmap);
QImage ToKeyedQImage(const TBitmap32& Bitmap, uint32_t Key);
void ShowBitmap(QWidget& Widget, const TBitmap32& Bitmap);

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

bool IsEnter(const QKeyEvent& Event);

// The dialog's window: Enter, Escape and Tab as the portable rules say.
class TDialogWidget final : public QDialog {
 public:
  explicit TDialogWidget(TDialog& Owner) : FOwner(Owner) {}
  bool MinimizeBox = false;
  bool EnterPressesButtons = true;

  void reject() override { done(mrCancel); }

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  bool focusNextPrevChild(bool Next) override;
  void showEvent(QShowEvent* Event) override;

 private:
  TDialog& FOwner;
};

}  // namespace platform::qt
