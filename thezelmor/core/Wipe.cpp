#include "thezelmor/core/Wipe.h"

#include <cmath>

namespace thezelmor {

namespace {

constexpr platform::TColorRef BLACK = platform::RGB(0, 0, 0);

int MaxRadius(int CellX, int CellY) {
  return int(std::sqrt(double(CellX * CellX + CellY * CellY)));
}

}  // namespace

int WipeRingCount(int ClientWidth, int ClientHeight) {
  return MaxRadius(ClientWidth / 2, ClientHeight / 2) / WIPE_RING_SPACING + 1;
}

void TRainState::StartWipe() {
  BufferWidth = FClientWidth;
  BufferHeight = FClientHeight;
  SelectHollowBrush(ScreenDC);
  SelectPen(ScreenDC, BLACK, WIPE_PEN_WIDTH);
  CellX = BufferWidth / 2;
  CellY = BufferHeight / 2;
  WipeMaxRadius = MaxRadius(CellX, CellY);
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
