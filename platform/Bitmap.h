#pragma once
// 32-bit pixel surfaces. A pixel is 0x00RRGGBB; pure black (0) is the colour
// key of keyed copies. Every copy clips its source and destination
// rectangles together against both bitmaps and allocates nothing.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace platform {

class TChangedArea;
class TPresentedFrame;

// Left, top, right, bottom; right and bottom excluded.
// Every empty rectangle is the same for the methods below: an intersection
// without overlap is TRect{}, a union ignores an empty side, and an empty
// rectangle contains no point and is contained in any rectangle.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const TRect&) const = default;

  TRect Intersected(const TRect& Other) const {
    const TRect R{std::max(Left, Other.Left), std::max(Top, Other.Top),
                  std::min(Right, Other.Right), std::min(Bottom, Other.Bottom)};
    return R.Empty() ? TRect{} : R;
  }
  // The smallest rectangle holding both.
  TRect United(const TRect& Other) const {
    if (Empty()) return Other.Empty() ? TRect{} : Other;
    if (Other.Empty()) return *this;
    return {std::min(Left, Other.Left), std::min(Top, Other.Top), std::max(Right, Other.Right),
            std::max(Bottom, Other.Bottom)};
  }
  bool Contains(int X, int Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }
  bool Contains(const TRect& Other) const {
    return Other.Empty() || (Other.Left >= Left && Other.Top >= Top && Other.Right <= Right &&
                             Other.Bottom <= Bottom);
  }
  TRect Translated(int Dx, int Dy) const { return {Left + Dx, Top + Dy, Right + Dx, Bottom + Dy}; }
};

constexpr uint32_t RGBPixel(uint8_t R, uint8_t G, uint8_t B) {
  return (uint32_t(R) << 16) | (uint32_t(G) << 8) | uint32_t(B);
}

// Pixel rows start on cache lines (rows of the usual screen widths are whole
// lines long), so a cell of 16 pixels at a multiple of 16 is one line a row.
template <typename T>
struct TCacheLineAllocator {
  using value_type = T;
  static constexpr std::align_val_t ALIGNMENT{64};
  TCacheLineAllocator() = default;
  template <typename U>
  TCacheLineAllocator(const TCacheLineAllocator<U>&) {}
  T* allocate(size_t N) { return static_cast<T*>(::operator new(N * sizeof(T), ALIGNMENT)); }
  void deallocate(T* P, size_t) { ::operator delete(P, ALIGNMENT); }
  bool operator==(const TCacheLineAllocator&) const = default;
};

class TBitmap32 {
 public:
  TBitmap32() = default;
  TBitmap32(int Width, int Height) { SetSize(Width, Height); }

  // Resizes and clears to black; a tracked bitmap then counts as changed
  // whole.
  void SetSize(int Width, int Height);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }

  uint32_t* Bits() { return FPixels.data(); }
  const uint32_t* Bits() const { return FPixels.data(); }
  // Row and pixel access; out-of-range positions are caught in debug builds.
  uint32_t* ScanLine(int Y) {
    assert(Y >= 0 && Y < FHeight);
    return FPixels.data() + size_t(Y) * FWidth;
  }
  const uint32_t* ScanLine(int Y) const {
    assert(Y >= 0 && Y < FHeight);
    return FPixels.data() + size_t(Y) * FWidth;
  }
  uint32_t Pixel(int X, int Y) const {
    assert(X >= 0 && X < FWidth);
    return ScanLine(Y)[X];
  }
  void SetPixel(int X, int Y, uint32_t Colour) {
    assert(X >= 0 && X < FWidth);
    ScanLine(Y)[X] = Colour;
  }

  // Asks the processor to start loading the rows of Rect (clipped) for
  // writing, so that work on it soon after finds them in the cache. A cell's
  // rows lie a whole row of the bitmap apart, a stride the hardware does not
  // guess.
  void Prefetch(TRect Rect) const;

  void Fill(uint32_t Colour);
  void FillRect(TRect Rect, uint32_t Colour);

  // Copies SrcRect of Source to (X, Y).
  void Draw(int X, int Y, const TBitmap32& Source, TRect SrcRect);
  // As Draw, leaving out source pixels that are pure black.
  void DrawKeyed(int X, int Y, const TBitmap32& Source, TRect SrcRect);
  // Blends SrcRect of Source over (X, Y) at Opacity out of 255, leaving out
  // source pixels that are pure black: dst = (src * a + dst * (255 - a)) / 255.
  void DrawBlendKeyed(int X, int Y, const TBitmap32& Source, TRect SrcRect, uint8_t Opacity);

  // Tracking adds the area each drawing call touches to Area (nullptr ends
  // it), and makes filling with black clear only the tiles of Area's grid
  // drawn on since the last such fill, so a frame that is cleared and drawn
  // again costs in proportion to what it shows. Each tile also keeps a
  // signature of the calls that made its pixels since it was last cleared:
  // equal signatures mean equal pixels, as long as the bitmaps drawn from
  // keep their pixels while they are in use. Writes through Bits or ScanLine
  // are not seen; Changed adds them. Copies are not tracked.
  void TrackChanges(TChangedArea* Area);
  void Changed(const TRect& Area);

 private:
  // Clips a copy of SrcRect to (X, Y) against both bitmaps; false when
  // nothing is left.
  bool Clip(int& X, int& Y, const TBitmap32& Source, TRect& SrcRect) const;

  friend class TPresentedFrame;
  // Records a drawing call, made the same whenever Signature is the same,
  // on Area, already clipped to the bitmap.
  void Drawn(const TRect& Area, uint64_t Signature);
  void FillBlack();

  struct TTracking {
    TChangedArea* Area = nullptr;
    // Per tile: where pixels may not be black (empty for none), and the
    // signature of its pixels (0 for all black).
    std::vector<TRect> Ink;
    std::vector<uint64_t> Signature;
    TTracking() = default;
    TTracking(const TTracking&) {}
    TTracking& operator=(const TTracking&) { return *this; }
  };

  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint32_t, TCacheLineAllocator<uint32_t>> FPixels;
  TTracking FTracking;
};

// Loads an image (a file or an embedded resource path such as ":/name.bmp")
// into Bitmap; false, with Bitmap untouched, when it cannot be read.
bool LoadBitmap(const std::string& Path, TBitmap32& Bitmap);

}  // namespace platform
