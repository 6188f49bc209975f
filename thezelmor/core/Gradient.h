#pragma once
// The face of the gradient panel: a linear blend between two colours at an
// angle, repeating with a period, shaded in one of three ways and framed by
// four strips of the same gradient shifted so that the frame looks bevelled.
// The face is computed into a 24-bit bitmap that the panel copies to screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/DeviceContext.h"

namespace thezelmor {

using platform::TColorRef;

enum TcgShadeMode { cgSM_SATURATE, cgSM_WRAP, cgSM_SINE };
enum TcgPerformanceMode { cgPM_HIGHSPEED, cgPM_LOWERMEMORY };

// A 24-bit bitmap: three bytes per pixel in the order blue, green, red, each
// row padded to a multiple of four bytes as in a device-independent bitmap.
struct TGradientCache {
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  std::vector<uint8_t> Bytes;

  void SetSize(int W, int H);
  // The bytes of pixel (X, Y); the caller keeps inside the bitmap.
  uint8_t* Pixel(int X, int Y) { return Bytes.data() + size_t(Y) * Stride + size_t(X) * 3; }
  const uint8_t* Pixel(int X, int Y) const {
    return Bytes.data() + size_t(Y) * Stride + size_t(X) * 3;
  }
};

// What decides the colour of every pixel besides the border.
struct TGradientPattern {
  TColorRef StartColour = platform::RGB(255, 255, 255);
  TColorRef EndColour = platform::RGB(0, 0, 0);
  int32_t Rotation = 30;
  int32_t Period = 0;
  int32_t PatternCentreX = 0;
  int32_t PatternCentreY = 0;
  TcgShadeMode ShadeMode = cgSM_SATURATE;
};

// The blend factor 0 .. 1 of a phase. A negative phase in wrap mode maps to
// the fractional part taken upward, so the saw-tooth runs on evenly below 0.
double BlendFactor(TcgShadeMode Mode, double Phase);

// Fills one area of Cache, whose size is the panel's: Rows rows from (X0, Y0)
// of Width pixels, each row starting StartStep pixels further right and
// ending ShrinkStep pixels further left than the one above it. The pattern
// is shifted by (OffsetX, OffsetY) pixels. Pixels outside Cache are skipped.
void FillGradientArea(TGradientCache& Cache, const TGradientPattern& Pattern, int32_t X0,
                      int32_t Y0, int32_t Width, int32_t Rows, int32_t StartStep,
                      int32_t ShrinkStep, int32_t OffsetX, int32_t OffsetY);

// The inside and, when BorderThickness is above 0, the four bevel strips,
// in that order, over the whole of Cache.
void FillGradientFace(TGradientCache& Cache, const TGradientPattern& Pattern,
                      int32_t BorderThickness);

// The panel's state without the widget: the nine properties, the cache and
// whether it must be recomputed. Every property write marks the face dirty,
// whatever the value.
class TGradientFace {
 public:
  TColorRef StartColour() const { return FPattern.StartColour; }
  TColorRef EndColour() const { return FPattern.EndColour; }
  int32_t BorderThickness() const { return FBorderThickness; }
  int32_t Rotation() const { return FPattern.Rotation; }
  int32_t Period() const { return FPattern.Period; }
  int32_t PatternCentreX() const { return FPattern.PatternCentreX; }
  int32_t PatternCentreY() const { return FPattern.PatternCentreY; }
  TcgShadeMode ShadeMode() const { return FPattern.ShadeMode; }
  TcgPerformanceMode PerformanceMode() const { return FPerformanceMode; }

  void SetStartColour(TColorRef Value);
  void SetEndColour(TColorRef Value);
  void SetBorderThickness(int32_t Value);
  void SetRotation(int32_t Value);
  void SetPeriod(int32_t Value);
  void SetPatternCentreX(int32_t Value);
  void SetPatternCentreY(int32_t Value);
  void SetShadeMode(TcgShadeMode Value);
  void SetPerformanceMode(TcgPerformanceMode Value);

  bool Dirty() const { return FDirty; }
  bool HasCache() const { return FCache != nullptr; }

  // One paint of a Width x Height panel: the cache is made or resized as
  // needed, recomputed when dirty, handed to Copy, and let go afterwards in
  // the low-memory mode.
  void Paint(int Width, int Height, const std::function<void(const TGradientCache&)>& Copy);

 private:
  TGradientPattern FPattern;
  int32_t FBorderThickness = 0;
  TcgPerformanceMode FPerformanceMode = cgPM_LOWERMEMORY;
  std::unique_ptr<TGradientCache> FCache;
  bool FDirty = true;
};

}  // namespace thezelmor
