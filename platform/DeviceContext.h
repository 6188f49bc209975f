#pragma once
// A device context in the manner of the classic Windows drawing interface:
// a selected font, brush and pen, text and background colours, a background
// mode and a clipping region made by excluding rectangles. A context draws
// into a window's screen image (see Form.h) or into a bitmap.
//
// Drawing into a window only marks the changed area; the area reaches the
// screen at the next flush point (Flush, platform::Sleep, a message pump).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"

namespace platform {

// Colours as the programs keep them: red in bits 0-7, green in 8-15 and blue
// in 16-23 (bitmap pixels are 0x00RRGGBB instead).
using TColorRef = uint32_t;

constexpr TColorRef RGB(uint8_t R, uint8_t G, uint8_t B) {
  return uint32_t(R) | (uint32_t(G) << 8) | (uint32_t(B) << 16);
}
constexpr uint8_t GetRValue(TColorRef C) {
  return uint8_t(C & 0xFF);
}
constexpr uint8_t GetGValue(TColorRef C) {
  return uint8_t((C >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(TColorRef C) {
  return uint8_t((C >> 16) & 0xFF);
}
constexpr uint32_t ColorRefToPixel(TColorRef C) {
  return RGBPixel(GetRValue(C), GetGValue(C), GetBValue(C));
}
constexpr TColorRef PixelToColorRef(uint32_t P) {
  return RGB(uint8_t(P >> 16), uint8_t(P >> 8), uint8_t(P));
}

struct TSize {
  int Cx = 0, Cy = 0;
  bool operator==(const TSize&) const = default;
};

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

struct TLogFont {
  // Negative: the character (em) height in pixels; positive: the cell
  // height, ascent plus descent; zero: a default size.
  int Height = 0;
  int Weight = FW_NORMAL;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  std::string FaceName;
};

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psClear };
enum TBkMode { bkTransparent, bkOpaque };

class TGdiFont;
class TGdiBrush;
class TGdiPen;

// Drawing objects are shared handles. Dropping a handle ("deleting" the
// object) while a context still has it selected leaves the object alive
// until that context selects something else, so a context always draws with
// what was last selected into it.
using HFONT = std::shared_ptr<const TGdiFont>;
using HBRUSH = std::shared_ptr<const TGdiBrush>;
using HPEN = std::shared_ptr<const TGdiPen>;

HFONT CreateFontIndirect(const TLogFont& LogFont);
HBRUSH CreateSolidBrush(TColorRef Colour);
// A brush that paints nothing: shapes drawn with it are outlines only.
HBRUSH CreateHollowBrush();
HPEN CreatePen(TPenStyle Style, int Width, TColorRef Colour);

// What a context draws on. Windows supply one that reports changed areas;
// a plain bitmap needs none of that.
class TDrawSurface {
 public:
  virtual ~TDrawSurface() = default;
  // Null when the surface is gone (its window was destroyed).
  virtual TBitmap32* Bitmap() = 0;
  virtual void Changed(const TRect& Area) { (void)Area; }
  virtual int BitsPerPixel() const { return 32; }
  virtual int LogPixelsY() const;
};

class TDeviceContext {
 public:
  // A context that draws into Bitmap, which must outlive it.
  explicit TDeviceContext(TBitmap32& Bitmap);
  explicit TDeviceContext(std::shared_ptr<TDrawSurface> Surface);
  ~TDeviceContext();
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;

  // Each returns the object that was selected before. A new context holds a
  // default font, a white solid brush and a black pen one pixel wide.
  HFONT SelectObject(HFONT Font);
  HBRUSH SelectObject(HBRUSH Brush);
  HPEN SelectObject(HPEN Pen);
  HFONT Font() const;
  HBRUSH Brush() const;
  HPEN Pen() const;

  // Each returns the previous value. Defaults: black text on an opaque white
  // background.
  TColorRef SetTextColor(TColorRef Colour);
  TColorRef SetBkColor(TColorRef Colour);
  TBkMode SetBkMode(TBkMode Mode);
  TColorRef TextColor() const;
  TColorRef BkColor() const;
  TBkMode BkMode() const;

  // Removes Rect from the area this context may draw on, for every later
  // drawing operation of this context (other contexts are not affected).
  void ExcludeClipRect(const TRect& Rect);
  // Gives the whole surface back.
  void ResetClip();

  int BitsPerPixel() const;
  // Logical pixels per inch vertically, the scale of point sizes.
  int LogPixelsY() const;
  int Width() const;
  int Height() const;

  // Text is UTF-8; bytes that are none are read as ShownText (Text.h) reads
  // them. The extent of Text in the selected font: advance width, and the
  // cell height (ascent plus descent).
  TSize GetTextExtent(std::string_view Text) const;
  // Text with its cell's top left corner at (X, Y). With an opaque
  // background the cell is first filled with the background colour.
  void TextOut(int X, int Y, std::string_view Text);
  // Outline with the pen, inside with the brush; right and bottom excluded.
  void Rectangle(int Left, int Top, int Right, int Bottom);
  // The ellipse inscribed in the rectangle, drawn like Rectangle.
  void Ellipse(int Left, int Top, int Right, int Bottom);
  // Copies a Width x Height block from (SrcX, SrcY) of Source to (X, Y).
  // Source may be this context; overlapping blocks copy correctly.
  void BitBlt(int X, int Y, int Width, int Height, const TDeviceContext& Source, int SrcX,
              int SrcY);
  void BitBlt(int X, int Y, int Width, int Height, const TBitmap32& Source, int SrcX, int SrcY);

  // A hint that Area is about to be drawn on: its pixels start loading.
  void Prefetch(const TRect& Area) const;

  // The colour of one pixel; CLR_INVALID outside the surface or the clip.
  TColorRef GetPixel(int X, int Y) const;
  static constexpr TColorRef CLR_INVALID = 0xFFFFFFFF;

  // Presents what was drawn: a flush point for every window.
  void Flush();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace platform
