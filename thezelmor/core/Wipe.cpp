#include "thezelmor/core/Wipe.h"

#include <cmath>

namespace thezelmor {

namespace {

constexpr platform::TColorRef BLACK = platform::RGB(0, 0, 0);

// The distance from the centre to the farthest corner. On a window of odd
// width or height the centre sits half a pixel left of or above the middle,
// so the far corner is measured from the larger half; on even sizes both
// halves are the same.
int CornerDistance(int Width, int Height) {
  const double Dx = Width - Width / 2;
  const double Dy = Height - Height / 2;
  return int(std::sqrt(Dx * Dx + Dy * Dy));
}

}  // namespace

int WipeRingCount(int ClientWidth, int ClientHeight) {
  return CornerDistance(ClientWidth, ClientHeight) / WIPE_RING_SPACING + 1;
}

TWipeState::TWipeState(platform::TDeviceContext& ScreenDC, int ClientWidth, int ClientHeight)
    : FScreenDC(ScreenDC), FClientWidth(ClientWidth), FClientHeight(ClientHeight) {}

void TWipeState::Start() {
  SelectHollowBrush();
  SelectPen(BLACK, WIPE_PEN_WIDTH);
  FCentreX = FClientWidth / 2;
  FCentreY = FClientHeight / 2;
  FMaxRadius = CornerDistance(FClientWidth, FClientHeight);
  FRings = 0;
  FDone = false;
}

// The last ring's radius is at least the distance to the corners less one,
// and its pen reaches past them.
void TWipeState::Step() {
  if (FMaxRadius / WIPE_RING_SPACING < FRings) {
    FDone = true;
    return;
  }
  const int R = WIPE_RING_SPACING * FRings + 1;
  FScreenDC.Ellipse(FCentreX - R, FCentreY - R, FCentreX + R, FCentreY + R);
  FScreenDC.Flush();
  ++FRings;
}

void TWipeState::End() {
  SelectSolidBrush(BLACK);
  SelectPen(BLACK, 1);
}

void TWipeState::SelectHollowBrush() {
  if (FBrush) FScreenDC.SelectObject(FSavedBrush);
  FBrush = platform::CreateHollowBrush();
  FSavedBrush = FScreenDC.SelectObject(FBrush);
}

void TWipeState::SelectSolidBrush(platform::TColorRef Colour) {
  if (FBrush) FScreenDC.SelectObject(FSavedBrush);
  FBrush = platform::CreateSolidBrush(Colour);
  FSavedBrush = FScreenDC.SelectObject(FBrush);
}

void TWipeState::SelectPen(platform::TColorRef Colour, int Width) {
  if (FPen) FScreenDC.SelectObject(FSavedPen);
  FPen = platform::CreatePen(platform::psSolid, Width, Colour);
  FSavedPen = FScreenDC.SelectObject(FPen);
}

}  // namespace thezelmor
