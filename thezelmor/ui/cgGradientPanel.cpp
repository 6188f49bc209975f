/*
 * Shows a gradient face on a paint box. The setters write to the one shared FFace and invalidate
 * the control, so drawing is left to the next Paint. Paint gives the face the current size and
 * receives a pixel cache, which it converts to a bitmap and copies to the device context.
 */
#include "thezelmor/ui/cgGradientPanel.h"

namespace thezelmor {

TcgGradientPanel::TcgGradientPanel(platform::TWinControl& Owner, const std::string& Name)
    : TPaintBox(Owner, Name) {}

void TcgGradientPanel::SetStartColour(TColorRef Value) {
  FFace.SetStartColour(Value);
  Invalidate();
}
void TcgGradientPanel::SetEndColour(TColorRef Value) {
  FFace.SetEndColour(Value);
  Invalidate();
}
void TcgGradientPanel::SetBorderThickness(int32_t Value) {
  FFace.SetBorderThickness(Value);
  Invalidate();
}
void TcgGradientPanel::SetRotation(int32_t Value) {
  FFace.SetRotation(Value);
  Invalidate();
}
void TcgGradientPanel::SetPeriod(int32_t Value) {
  FFace.SetPeriod(Value);
  Invalidate();
}
void TcgGradientPanel::SetPatternCentreX(int32_t Value) {
  FFace.SetPatternCentreX(Value);
  Invalidate();
}
void TcgGradientPanel::SetPatternCentreY(int32_t Value) {
  FFace.SetPatternCentreY(Value);
  Invalidate();
}
void TcgGradientPanel::SetShadeMode(TcgShadeMode Value) {
  FFace.SetShadeMode(Value);
  Invalidate();
}
void TcgGradientPanel::SetPerformanceMode(TcgPerformanceMode Value) {
  FFace.SetPerformanceMode(Value);
  Invalidate();
}

void TcgGradientPanel::Paint(platform::TDeviceContext& DC) {
  // DC is captured by reference, so the callback is good only during this Paint call.
  FFace.Paint(Width(), Height(), [&DC](const TGradientCache& Cache) {
    // The cache keeps blue, green and red bytes; a bitmap keeps whole pixels.
    platform::TBitmap32 Face(Cache.Width, Cache.Height);
    for (int Y = 0; Y < Cache.Height; ++Y) {
      uint32_t* Row = Face.ScanLine(Y);
      for (int X = 0; X < Cache.Width; ++X) {
        const uint8_t* P = Cache.Pixel(X, Y);
        // The order is turned round here: cache bytes 10, 20, 30 become red 30, green 20, blue 10.
        Row[X] = platform::RGBPixel(P[2], P[1], P[0]);
      }
    }
    DC.BitBlt(0, 0, Cache.Width, Cache.Height, Face, 0, 0);
  });
}

}  // namespace thezelmor
