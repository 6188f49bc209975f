/*
 * Builds bevels, frames and the track bar's channel out of filled rectangles. Line turns inclusive
 * end points into the exclusive rectangle that FillRect takes, and the shapes built on it only
 * choose coordinates and colours. The track bar parts compute in along and across terms and let
 * Oriented swap them for a vertical bar. Later fills cover earlier ones, so the drawing order
 * matters.
 */
#include "platform/ControlPaint.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

void FillRect(TDeviceContext& DC, const TRect& Rect, TColorRef Colour) {
  if (Rect.Empty()) return;
  const HPEN OldPen = DC.SelectObject(CreatePen(psClear, 1, 0));
  const HBRUSH OldBrush = DC.SelectObject(CreateSolidBrush(Colour));
  // Without an outline a rectangle leaves out its right column and bottom row.
  DC.Rectangle(Rect.Left, Rect.Top, Rect.Right + 1, Rect.Bottom + 1);
  DC.SelectObject(OldPen);
  DC.SelectObject(OldBrush);
}

namespace {

// Pixels from (X1, Y1) to (X2, Y2), both included, along a row or a column.
void Line(TDeviceContext& DC, int X1, int Y1, int X2, int Y2, TColorRef Colour) {
  // The ends may come in either order; adding 1 makes the last pixel count, so 2 to 5 becomes the
  // range 2 to 6 with 6 excluded.
  FillRect(DC, {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2) + 1, std::max(Y1, Y2) + 1},
           Colour);
}

}  // namespace

void DrawShadeEdge(TDeviceContext& DC, const TRect& Rect, TColorRef TopLeft,
                   TColorRef BottomRight) {
  if (Rect.Empty()) return;
  const int L = Rect.Left, T = Rect.Top, R = Rect.Right - 1, B = Rect.Bottom - 1;
  // For {0, 0, 4, 3} the top row covers x 0 to 2 and the left column y 0 to 1, leaving both shared
  // corners to the other colour.
  Line(DC, L, T, R - 1, T, TopLeft);
  Line(DC, L, T, L, B - 1, TopLeft);
  Line(DC, L, B, R, B, BottomRight);
  Line(DC, R, T, R, B - 1, BottomRight);
}

void DrawEngravedBox(TDeviceContext& DC, const TRect& Rect, TColorRef Dark, TColorRef Light) {
  if (Rect.Width() < 2 || Rect.Height() < 2) return;
  const int L = Rect.Left, T = Rect.Top, R = Rect.Right - 1, B = Rect.Bottom - 1;
  // The outer box, its right column and bottom row one pixel in.
  Line(DC, L, T, R - 1, T, Dark);
  Line(DC, L, B - 1, R - 1, B - 1, Dark);
  Line(DC, L, T, L, B - 1, Dark);
  Line(DC, R - 1, T, R - 1, B - 1, Dark);
  // The inner box's top and left inside it, its bottom and right outside.
  Line(DC, L + 1, T + 1, R - 2, T + 1, Light);
  Line(DC, L + 1, T + 2, L + 1, B - 2, Light);
  Line(DC, L, B, R, B, Light);
  Line(DC, R, T, R, B - 1, Light);
}

void DrawBevel(TDeviceContext& DC, const TRect& Rect, TBevelCut Cut) {
  const TColorRef Light = SysColor(clBtnHighlight), Dark = SysColor(clBtnShadow);
  if (Cut == bvLowered) DrawShadeEdge(DC, Rect, Dark, Light);
  if (Cut == bvRaised) DrawShadeEdge(DC, Rect, Light, Dark);
}

void DrawPanelBevels(TDeviceContext& DC, const TRect& Rect, TBevelCut Outer, TBevelCut Inner) {
  DrawBevel(DC, Rect, Outer);
  DrawBevel(DC, {Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1}, Inner);
}

void DrawBevelFrame(TDeviceContext& DC, const TRect& Rect, TBevelCut Style) {
  const TColorRef Light = SysColor(clBtnHighlight), Dark = SysColor(clBtnShadow);
  if (Style == bvLowered) DrawEngravedBox(DC, Rect, Dark, Light);
  if (Style == bvRaised) DrawEngravedBox(DC, Rect, Light, Dark);
}

namespace {

// A row or a column of the track bar: Along runs with the handle's path,
// Across with the handle's width.
TRect Oriented(bool Horizontal, int Along, int Across, int Length, int Thickness) {
  return Horizontal ? TRect{Along, Across, Along + Length, Across + Thickness}
                    : TRect{Across, Along, Across + Thickness, Along + Length};
}

void DrawTicks(TDeviceContext& DC, const TTrackBarLook& Look) {
  // A step of 0 or less would never carry the loop below past Max.
  if (Look.Frequency <= 0) return;
  const auto Tick = [&](int Value, int Length) {
    FillRect(DC, Oriented(Look.Horizontal, Look.PixelOf(Value), Look.TickStart, 1, Length),
             Look.Tick);
  };
  for (int Value = Look.Min; Value <= Look.Max; Value += Look.Frequency) {
    // The last regular tick counts as an end too: for 0 to 10 by 3, the ticks at 0 and 9 are four
    // long, those at 3 and 6 three, and Max gets its own below.
    const bool End = Value == Look.Min || Value + Look.Frequency > Look.Max;
    Tick(Value, End ? 4 : 3);
  }
  if ((Look.Max - Look.Min) % Look.Frequency != 0) Tick(Look.Max, 4);
}

}  // namespace

void DrawTrackBarChannel(TDeviceContext& DC, const TTrackBarLook& Look) {
  // PixelOf may run against the values, with Max at the smaller pixel, so the ends are sorted
  // first.
  const int Low = std::min(Look.PixelOf(Look.Min), Look.PixelOf(Look.Max));
  const int High = std::max(Look.PixelOf(Look.Min), Look.PixelOf(Look.Max));
  // Ends at pixels 10 and 110 give a length of 107, covering 7 to 113.
  const TRect Channel = Oriented(Look.Horizontal, Low - 3, Look.Middle - 3, High - Low + 7, 7);
  DrawShadeEdge(DC, Channel, Look.Shadow, Look.Highlight);
  FillRect(DC, {Channel.Left + 1, Channel.Top + 1, Channel.Right - 1, Channel.Bottom - 1},
           Look.Face);

  if (Look.SelEnd > Look.SelStart) {
    // Clamping keeps a selection outside the range from spilling over the channel; it needs Min no
    // greater than Max.
    const int A = Look.PixelOf(std::clamp(Look.SelStart, Look.Min, Look.Max));
    const int B = Look.PixelOf(std::clamp(Look.SelEnd, Look.Min, Look.Max));
    FillRect(DC, Oriented(Look.Horizontal, std::min(A, B), Look.Middle - 2, std::abs(B - A) + 1, 5),
             Look.Band);
  }
  DrawTicks(DC, Look);
}

}  // namespace platform
