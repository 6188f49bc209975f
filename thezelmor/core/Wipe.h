#pragma once
// The opening wipe: a black disc grows from the centre of every render window
// over whatever the window showed when it appeared. It is made of rings 3
// pixels apart drawn with a 4-pixel pen, so they overlap into a solid disc.
#include "platform/DeviceContext.h"

namespace thezelmor {

constexpr int WIPE_PEN_WIDTH = 4;
constexpr int WIPE_RING_SPACING = 3;

// The number of rings a window of the given client size takes.
int WipeRingCount(int ClientWidth, int ClientHeight);

// The wipe of one render window, drawn straight onto it.
class TWipeState {
 public:
  // ScreenDC must outlive the state; ClientWidth and ClientHeight are the
  // window's client size.
  TWipeState(platform::TDeviceContext& ScreenDC, int ClientWidth, int ClientHeight);
  TWipeState(const TWipeState&) = delete;
  TWipeState& operator=(const TWipeState&) = delete;

  // One ring per Step; Step sets Done once the rings reach the corners. End
  // may be called in any state; it leaves a solid black brush and a 1-pixel
  // black pen selected, which the effects after it draw their outlines
  // with.
  void Start();
  void Step();
  void End();

  bool Done() const { return FDone; }
  // The rings drawn so far.
  int Rings() const { return FRings; }
  // From the centre to the farthest corner.
  int MaxRadius() const { return FMaxRadius; }

 private:
  // Each replaces the brush or pen selected last (which gets back what it
  // had replaced).
  void SelectHollowBrush();
  void SelectSolidBrush(platform::TColorRef Colour);
  void SelectPen(platform::TColorRef Colour, int Width);

  platform::TDeviceContext& FScreenDC;
  const int FClientWidth;
  const int FClientHeight;
  int FCentreX = 0;
  int FCentreY = 0;
  int FMaxRadius = 0;
  int FRings = 0;
  bool FDone = false;
  platform::HBRUSH FSavedBrush;
  platform::HBRUSH FBrush;
  platform::HPEN FSavedPen;
  platform::HPEN FPen;
};

}  // namespace thezelmor
