#pragma once
// A push button that draws itself in any face colour: a raised frame in a
// light and a dark shade of the face, a sunken look when pressed, an etched
// caption when disabled, and an outline with a dotted focus rectangle when it
// is the button that Enter would press. In every other respect it is the
// platform's push button.
#include <string>

#include "platform/Controls.h"
#include "thezelmor/core/ButtonShades.h"

namespace thezelmor {

using platform::TColorRef;

enum TButtonState { bsUp, bsDown, bsDisabled };

class TcgColorBtn : public platform::TButton {
 public:
  TcgColorBtn(platform::TWinControl& Owner, const std::string& Name);

  TColorRef Color() const { return FColor; }
  // A new face colour derives both shades and repaints; the same colour
  // again does nothing.
  void SetColor(TColorRef Value);
  TColorRef LightColour() const { return FShades.LightColour; }
  TColorRef DarkColour() const { return FShades.DarkColour; }

  // True while Enter would press this button.
  bool FocusedLook() const { return FFocusedLook; }

 protected:
  void DrawItem(platform::TDeviceContext& DC, bool Pressed, bool Focus) override;
  void SetButtonStyle(bool Active) override;

  void PaintButton(platform::TDeviceContext& DC, bool Pressed, bool Focus);
  void PaintCaption(platform::TDeviceContext& DC, TButtonState State, const platform::TRect& R);

 private:
  TColorRef FColor = 0;
  TButtonShades FShades;
  bool FFocusedLook = false;
};

}  // namespace thezelmor
