#include "thezelmor/core/Wipe.h"

#include <cmath>

namespace thezelmor {

namespace {

constexpr platform::TColorRef BLACK = platform::RGB(0, 0, 0);

// The distance from the centre to the farthest corner. On a window of odd
// width or height the centre sits half a pixel left of or above the middle,
// so the far corner is measured from the larger half; on even sizes both
// halves are the same.
int MaxRadius(int Width, int Height) {
  const double Dx = Width - Width / 2;
  const double Dy = Height - Height / 2;
  return int(std::sqrt(Dx * Dx + Dy * Dy));
}

}  // namespace

int WipeRingCount(int ClientWidth, int ClientHeight) {
  return MaxRadius(ClientWidth, ClientHeight) / WIPE_RING_SPACING + 1;
}

void TRainState::StartWipe() {
  BufferWidth = FClientWidth;
  BufferHeight = FClientHeight;
  SelectHollowBrush(ScreenDC);
  SelectPen(ScreenDC, BLACK, WIPE_PEN_WIDTH);
  CellX = BufferWidth / 2;
  CellY = BufferHeight / 2;
  WipeMaxRadius = MaxRadius(BufferWidth, BufferHeight);
  WipeStep = 0;
  Done = false;
}

// The last ring's radius is at least the distance to the corners less one,
// and its pen reaches past them.
void TRainState::StepWipe() {
  if (WipeMaxRadius / WIPE_RING_SPACING < WipeStep) {
    Done = true;
    return;
  }
  const int R = WIPE_RING_SPACING * WipeStep + 1;
  ScreenDC.Ellipse(CellX - R, CellY - R, CellX + R, CellY + R);
  ScreenDC.Flush();
  ++WipeStep;
}

void TRainState::EndWipe() {
  SelectSolidBrush(ScreenDC, BLACK);
  SelectPen(ScreenDC, BLACK, 1);
}

}  // namespace thezelmor
