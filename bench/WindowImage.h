#pragma once
// A window's screen image for the benchmarks: drawing marks the changed
// area, which is taken after each step as a window's present would.
#include "platform/ChangedArea.h"
#include "platform/DeviceContext.h"

namespace bench {

struct TWindowImage final : platform::TDrawSurface {
  platform::TBitmap32 Image;
  platform::TChangedArea Changes;
  TWindowImage(int W, int H) : Image(W, H) { Changes.SetSize(W, H); }
  platform::TBitmap32* Bitmap() override { return &Image; }
  void Changed(const platform::TRect& Area) override { Changes.Add(Area); }
  // The rectangles a present would send; the area starts empty again.
  size_t Take() {
    const size_t Rects = Changes.Rects().size();
    Changes.Clear();
    return Rects;
  }
};

}  // namespace bench
