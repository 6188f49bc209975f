#pragma once
// What a windowing backend provides to the portable platform. The portable
// code (bitmaps, the device context's rasterising and clipping, changed
// areas, clock, generator, profile files, frame pacing) calls only these; each
// backend (the Qt one in qt/) implements them for its system.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"

namespace platform::backend {

// A font as the system draws it: metrics, single letters for the glyph
// cache, and whole strings for what the cache cannot draw.
class TFontFace {
 public:
  virtual ~TFontFace() = default;
  // Pixels from a cell's top to the baseline.
  virtual int Ascent() const = 0;
  // A cell's height in pixels.
  virtual int Height() const = 0;
  // Whether a string looks exactly like its letters drawn side by side (a
  // fixed-pitch face, small enough to be drawn from bitmaps, without lines
  // along the string), so that letters may be drawn one by one from cached
  // coverage.
  virtual bool LettersSideBySide() const = 0;
  // How far the pen moves after C.
  virtual int Advance(char32_t C) const = 0;
  // Fills Image with Background and draws C on it in Colour (0x00RRGGBB
  // pixels) with its cell's top left corner at (Pad, Pad).
  virtual void RenderLetter(char32_t C, TBitmap32& Image, int Pad, uint32_t Background,
                            uint32_t Colour) const = 0;
  // The advance of a whole UTF-8 string.
  virtual int TextWidth(std::string_view Text) const = 0;
  // Draws the UTF-8 Text with its cell's top left corner at (X, Y) into
  // Bitmap, leaving the Excluded rectangles untouched. With Opaque the cell
  // (TextWidth by Height) is filled with Background first. Pixels written may
  // carry any alpha byte; the caller clears it.
  virtual void PaintText(TBitmap32& Bitmap, const std::vector<TRect>& Excluded, int X, int Y,
                         std::string_view Text, TColorRef Colour, bool Opaque,
                         TColorRef Background) const = 0;
};

// The face that draws LogFont. It may need the application object, so the
// portable code makes faces on first use, not when a font is created.
std::unique_ptr<TFontFace> CreateFontFace(const TLogFont& LogFont);

// The primary screen's vertical resolution in dots per inch; 96 without a
// screen.
int ScreenLogPixelsY();

}  // namespace platform::backend
