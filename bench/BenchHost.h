#pragma once
// A scene host over atlases of the real sizes filled with a non-black
// pattern, for measuring drawing without a window.
#include "zelmor/core/Global.h"

namespace bench {

class TBenchHost : public zelmor::TSceneHost {
 public:
  TBenchHost(int Width, int Height) {
    Surface.SetSize(Width, Height);
    Pattern(GlyphSurface, 576, 128);
    Pattern(AlphaSurface, 1920, 20);
    Pattern(SysFailSurface, 240, 40);
    Pattern(NumSurface, 200, 40);
    Pattern(WhiteCircleSurface, 24, 24);
  }

  // A clear and one plain 12 x 16 copy per grid cell.
  void ReferenceFrame() {
    Surface.Fill(0);
    const int W = Surface.Width() / 12, H = Surface.Height() / 16;
    for (int X = 0; X < W; ++X)
      for (int Y = 0; Y < H; ++Y)
        Surface.Draw(12 * X, 16 * Y, GlyphSurface, {12 * (X % 48), 32, 12 * (X % 48) + 12, 48});
  }

 private:
  static void Pattern(platform::TBitmap32& B, int W, int H) {
    B.SetSize(W, H);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        B.SetPixel(X, Y, ((X * 7 + Y * 3) % 5 == 0) ? 0 : platform::RGBPixel(0, 100 + X % 150, 40));
  }
};

}  // namespace bench
