#pragma once
// A push button that draws itself in any face colour: a raised frame in a
// light and a dark shade of the face, a sunken look when pressed, an etched
// caption when disabled, and an outline with a dotted focus rectangle when it
// is the button that Enter would press.
#include <QPushButton>

#include "thezelmor/core/ButtonShades.h"

class QShortcut;

namespace thezelmor {

using platform::TColorRef;

enum TButtonState { bsUp, bsDown, bsDisabled };

class TcgColorBtn : public QPushButton {
 public:
  explicit TcgColorBtn(QWidget* Owner = nullptr);

  TColorRef Color() const { return FColor; }
  // A new face colour derives both shades and repaints; the same colour
  // again does nothing.
  void SetColor(TColorRef Value);
  TColorRef LightColour() const { return FShades.LightColour; }
  TColorRef DarkColour() const { return FShades.DarkColour; }

  // True while Enter would press this button: it has the focus, or it is the
  // default button while a control that is no button has it.
  bool FocusedLook() const { return FFocusedLook; }
  void SetButtonStyle(bool Active);

  // The default button is pressed by Enter anywhere in its window, the
  // cancel button by Escape.
  bool Default() const { return isDefault(); }
  void SetDefault(bool Value) { setDefault(Value); }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value);
  // Non-zero: a click ends the dialog the button is on with this result.
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value) { FModalResult = Value; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

  void PaintButton(QPainter& Canvas, bool Pressed, bool Focus);
  void PaintCaption(QPainter& Canvas, TButtonState State, const QRect& R);

 private:
  void FocusChanged(QWidget* Now);
  void ButtonClick();

  TColorRef FColor = 0;
  TButtonShades FShades;
  bool FFocusedLook = false;
  bool FCancel = false;
  int FModalResult = 0;
  QShortcut* FCancelShortcut = nullptr;
};

}  // namespace thezelmor
